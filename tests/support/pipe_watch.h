#pragma once
// Tells whether a call opened a named pipe for reading, without letting that open wait for
// ever: a pipe opened for reading waits for a writer, and a test that waits on it would stall
// the whole suite instead of failing.
#ifndef _WIN32

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace qvtest {

// Watches the pipe at `fifo` from a thread of its own while the call runs. Opening a pipe for
// writing without waiting fails (ENXIO) while nobody has it open for reading and succeeds once
// somebody has; the writer is closed at once, so a reader that waited goes on and reads the end
// of the file. A reader found that way is what the watch reports: it means the call opened the
// pipe, and without the watch it would have waited there for ever.
class PipeWatch {
public:
    explicit PipeWatch(std::filesystem::path fifo) : fifo_(std::move(fifo)), thread_([this] { watch(); }) {}
    ~PipeWatch() { stop(); }
    PipeWatch(const PipeWatch&) = delete;
    PipeWatch& operator=(const PipeWatch&) = delete;

    // Ends the watch; true when a reader was found on the pipe while it lasted.
    bool stop() {
        {
            const std::lock_guard lock(mutex_);
            stopped_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable())
            thread_.join();
        return reader_found_;
    }

private:
    void watch() {
        std::unique_lock lock(mutex_);
        while (!stopped_) {
            lock.unlock();
            const int fd = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
            lock.lock();
            if (fd >= 0)
                reader_found_ = true;
            wake_.wait_for(lock, std::chrono::milliseconds(10), [this] { return stopped_; });
        }
    }

    std::filesystem::path fifo_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopped_ = false;
    bool reader_found_ = false;
    std::thread thread_; // last: it starts once the members it uses are there
};

// True when `call` opened the pipe at `fifo` for reading (and would have waited on it).
template <class Call> bool opens_pipe(const std::filesystem::path& fifo, Call&& call) {
    PipeWatch watch(fifo);
    std::forward<Call>(call)();
    return watch.stop();
}

} // namespace qvtest

#endif
