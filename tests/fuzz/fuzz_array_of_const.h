#pragma once
// Shared by the two fuzz targets of the array-of-const readers: the oracle reads a crafted
// input into a TArrayOfConst (the first byte picks the stream kind and the depth limit),
// then checks that what was read writes, reads back into an equal list and writes the same
// bytes again. A read either succeeds or raises a library exception (EAbstractError is a
// fault); plain records read as elements are not owned by the list and are freed here.
#include <cstddef>
#include <cstdint>

namespace fuzz {

int SprawdzTabliceStalych(const uint8_t* p_Dane, size_t p_Rozmiar, bool p_Tekstem);

}  // namespace fuzz
