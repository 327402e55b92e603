#pragma once

#include <QIcon>
#include <QImage>

namespace qv {

// The slot placeholder: 128 x 128, 24 bits per pixel. A dark reddish-brown panel in a thin
// light-gold frame; a gold bar at three quarters of its height parts a large upper field
// with a gold question mark and its dark shadow from a low strip with six short gold dashes.
QImage placeholder_picture();

// The window icon, 32 x 32 with a transparent surround: a sheet of pale lavender paper lying
// tilted, black outline and a grey edge beneath, carrying a dark grey faceted ball with
// violet highlights.
QImage icon_picture();
QIcon window_icon();

} // namespace qv
