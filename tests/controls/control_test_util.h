#pragma once
// Helpers for the control tests: the change reports of an instance, in order.

#include "controls/hostcontrols.h"

#include <QObject>
#include <QStringList>

#include <utility>

namespace qvtest {

// Records every PropertyChanged of one control from its construction on.
class Changes {
public:
    explicit Changes(qv::UserControl& c) {
        QObject::connect(&c, &qv::UserControl::PropertyChanged, &context_,
                         [this](const QString& name) { names_ << name; });
    }
    // The names reported since the last take, in order.
    QStringList take() { return std::exchange(names_, {}); }

private:
    QObject context_; // ends the connection with the recorder
    QStringList names_;
};

} // namespace qvtest
