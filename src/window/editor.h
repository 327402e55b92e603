#pragma once

#include <QString>

namespace qv {

// Runs the editor with its settings files in `programdir`: start-up, then the window until it is
// closed. Ends at once after a first run, which shows no window. Needs a QApplication; returns
// the program's exit code.
int run_editor(const QString& programdir);

} // namespace qv
