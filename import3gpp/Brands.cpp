/*
 * Finds a brand's index in a list, counted from 1, and refines a brand as boxes are met; outside
 * 3gp5 and 3g2a, both refining functions return it unchanged.
 */
#include "import3gpp/Brands.h"

namespace lv {

using namespace fourcc_literals;

int FindBrandIndex(const FourCC* list, int count, FourCC brand) {
  for (int i = 0; i < count; ++i)
    if (list[i] == brand) return i + 1;
  return 0;
}

FourCC BrandAfterFileType(FourCC brand, FourCC majorBrand) {
  bool replaceable = brand == "3g2a"_4cc || brand == "3gp5"_4cc;
  return replaceable && majorBrand != "isom"_4cc ? majorBrand : brand;
}

FourCC BrandAfterKeptUuid(FourCC brand) {
  return brand == "3gp5"_4cc ? "amc "_4cc : brand;
}

}  // namespace lv
