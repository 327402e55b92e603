#include "controls/propertybag.h"
#include <gtest/gtest.h>
TEST(PropertyBag, Placeholder) { SUCCEED(); }
