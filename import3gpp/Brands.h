// The file brand that steers a 3GPP import: the brands the importer knows and how the top-level
// scan refines the instance's brand.
#pragma once

#include <array>

#include "host/HostTypes.h"

namespace lv {

// The brands with an index of their own, in index order (the index counts from 1).
inline constexpr std::array<FourCC, 8> kKnownBrands = {
    MakeFourCC("3gp5"), MakeFourCC("3g2a"), MakeFourCC("3gpf"), MakeFourCC("mmp4"),
    MakeFourCC("kddi"), MakeFourCC("amc "), MakeFourCC("ruzE"), MakeFourCC("3gp6")};

// The position from 1 of the first entry equal to brand; 0 when none is or count is below 1.
int FindBrandIndex(const FourCC* list, int count, FourCC brand);

// The brand after a 'ftyp' box of this major brand: a 3GPP or 3GPP2 brand that the importer
// was opened with gives way to the file's own, except to the generic 'isom'; any brand that a
// component subtype or an earlier 'ftyp' settled stays.
FourCC BrandAfterFileType(FourCC brand, FourCC majorBrand);

// The brand after one of the importer's own uuid boxes (TSML text or properties): only the
// operator family writes them, so a plain 3GPP brand becomes 'amc '.
FourCC BrandAfterKeptUuid(FourCC brand);

}  // namespace lv
