#pragma once
// Shared by the fuzz targets of the list readers: the first byte picks the root (an
// owning list, a record holding an owning and a pointer list, a list of nested nodes,
// a list of another item class) and, by bit 2, a stream that cannot tell its size; the
// rest is read into the root. A read either succeeds or raises one of the library's
// exceptions; a successful read writes back a form that reads again into a new root
// and writes the same bytes once more.
#include <cstddef>
#include <cstdint>

namespace fuzz {

int SprawdzListe(const uint8_t* data, size_t size, bool p_Tekstem);

}  // namespace fuzz
