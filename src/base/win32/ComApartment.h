#pragma once

namespace quintarn {

// COM on the calling thread, for as long as the object lives: CoInitializeEx, and CoUninitialize
// when it goes. The window's thread takes a single-threaded apartment, which the system's dialogs
// and shell calls on that thread need too; a thread of our own that only works (pacing pictures)
// takes the multithreaded one and needs no message loop. A thread already in the other kind of
// apartment (initialised by someone else first) stays there: COM is usable all the same, and that
// apartment is not ours to leave.
class ComApartment {
public:
    enum class Kind { SingleThreaded, MultiThreaded };

    explicit ComApartment(Kind kind);
    ~ComApartment();
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool initialised_ = false;
};

}  // namespace quintarn
