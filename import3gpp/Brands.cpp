#include "import3gpp/Brands.h"

#include "base/FourCCs.h"

namespace lv {

using namespace fourcc_literals;

int FindBrandIndex(const FourCC* list, int count, FourCC brand) {
  for (int i = 0; i < count; ++i)
    if (list[i] == brand) return i + 1;
  return 0;
}

FourCC BrandAfterFileType(FourCC brand, FourCC majorBrand) {
  bool replaceable = brand == brand::k3g2a || brand == brand::k3gp5;
  return replaceable && majorBrand != brand::kIsom ? majorBrand : brand;
}

FourCC BrandAfterKeptUuid(FourCC brand) {
  return brand == brand::k3gp5 ? brand::kAmc : brand;
}

}  // namespace lv
