// A process that saves a script over and over until it is killed, for the kill-during-save test.
//
//   save_child save  <script> <backup>          "Save" as the editor does it, with a backup: the
//                                                script is copied over its backup, then written
//                                                with edited values.
//   save_child naive <script> <bytes-a> <bytes-b> the script emptied and written line by line, as a
//                                                plain text file is; the harness must catch it torn.
//
// One byte goes to stdout after every save that finished. A failed save ends the process with
// the reason on stderr.
#include "script/save_slot.h"
#include "script_fixture.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

void report_saved() {
    const char c = 's';
    if (::write(STDOUT_FILENO, &c, 1) != 1)
        _exit(4); // the harness has gone: nothing is listening any more
}

int save_loop(const char* script, const char* backup) {
    qv::SaveScript store;
    qv::SaveValues values;
    if (const qv::FileResult r = store.open_save(script, values); !r) {
        std::fprintf(stderr, "could not read the script: %s\n", r.reason.c_str());
        return 3;
    }
    // Start from the set of values the script does not hold yet, so that every save changes it.
    for (int i = values.timeofday == qvtest::edited_values(0).timeofday ? 1 : 0;; ++i) {
        values = qvtest::edited_values(i);
        if (const qv::SaveOutcome o = qv::save_slot(store, values, script, backup, true); !o) {
            std::fprintf(stderr, "save failed at step %d: %s\n", static_cast<int>(o.failed), o.reason.c_str());
            return 3;
        }
        report_saved();
    }
}

std::string slurp(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int naive_loop(const char* script, const char* bytes_a, const char* bytes_b) {
    const std::string contents[2] = {slurp(bytes_a), slurp(bytes_b)};
    for (int i = 0;; ++i) {
        const int fd = ::open(script, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0)
            return 3;
        std::string_view rest = contents[i % 2];
        while (!rest.empty()) {
            const std::size_t end = rest.find('\n'); // one line at a time
            const std::size_t len = end == std::string_view::npos ? rest.size() : end + 1;
            if (::write(fd, rest.data(), len) != static_cast<ssize_t>(len))
                return 3;
            rest.remove_prefix(len);
        }
        ::close(fd);
        report_saved();
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "save") == 0)
        return save_loop(argv[2], argv[3]);
    if (argc == 5 && std::strcmp(argv[1], "naive") == 0)
        return naive_loop(argv[2], argv[3], argv[4]);
    std::fprintf(stderr, "usage: save_child save <script> <backup> | naive <script> <bytes-a> <bytes-b>\n");
    return 1;
}
