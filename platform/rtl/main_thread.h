#pragma once
// The main thread's identifier, as the run-time library records it (MainThreadID).
// It is taken when the program starts (static initialisation runs on the main
// thread); SetMainThreadID lets a host or a test record another thread.
#include <thread>

std::thread::id MainThreadID();
void SetMainThreadID(std::thread::id id);
