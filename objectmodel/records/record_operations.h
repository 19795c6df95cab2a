#pragma once
// Feature matching of records (TObiekt::MaCechy and the per-field steps), shared with
// the list searches.
#include "platform/rtl/var_rec.h"
#include "platform/rtl/variant.h"

enum TRozmiarLiter : uint8_t;

// Whether a field's value matches one criterion element:
// - Integer, Boolean, Extended, Int64: the element as a Variant equals the value;
// - object: the value equals the object's whole address as a number;
// - 8-bit kinds: ignoring case, the value's text equals the element's (Windows-1250)
//   text by the ordinal ASCII-folded comparison; with case, the texts are equal;
// - wide kinds: the invariant locale's comparison, ignoring case when asked, says equal;
// - Variant: Empty or Null matches Empty or Null, anything else an equal value.
// Other kinds raise QVException "błędny typ parametru: %d".
bool WariantZgodnyZCecha(const Variant& p_Wartosc, const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter);

// Whether the element is the "empty" criterion of its kind (0, False, #0, empty text, a
// nil or empty character pointer, a nil object, Empty or Null): a field without a value
// matches exactly these.
bool CechaPusta(const TVarRec& p_Cecha);
