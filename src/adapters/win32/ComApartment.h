#pragma once

#include <windows.h>

namespace quintarn {

// COM for the calling thread while it lives, as the shell and its dialogs expect: a
// single-threaded apartment. A thread that already has one keeps it (COM counts the nested
// entries); a thread already in the multithreaded apartment stays there and is not left by this.
class ComApartment {
public:
    ComApartment();
    ~ComApartment();
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    HRESULT entered_;
};

}  // namespace quintarn
