#pragma once
// Constant tables of the library.

// The reserved DOS device names, in this order.
constexpr int kDosDeviceNameCount = 23;
extern const char* const DosDeviceNames[kDosDeviceNameCount];
