#include "platform/movie/SizeBlocks.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <new>

#include "platform/movie/RunTable.h"

namespace lvp {
namespace {

using Encoding = SizeBlocks::Encoding;

struct Layout {
  uint32_t width;      // bytes of a plain value
  uint32_t indexBits;  // bits of a dictionary index
};
constexpr Layout kLayouts[] = {{0, 0}, {1, 0}, {2, 0}, {4, 0}, {0, 1}, {0, 2}, {0, 4}, {0, 8}};
constexpr Layout LayoutOf(Encoding encoding) {
  return kLayouts[size_t(encoding)];
}

uint32_t Word(const uint8_t* at, uint32_t width) {
  uint32_t value = 0;
  std::memcpy(&value, at, width);  // the host's byte order, as written
  return value;
}

// The sum of a block's first n sizes, one loop per encoding, so that a step is a load and an
// addition: a look-up by sample adds up to a block's worth of sizes.
template <uint32_t Width>
uint64_t SumPlain(const uint8_t* data, uint32_t, uint32_t n) {
  uint64_t sum = 0;
  for (uint32_t i = 0; i < n; ++i) sum += Word(data + size_t(i) * Width, Width);
  return sum;
}

template <uint32_t Bits>
uint64_t SumIndexed(const uint8_t* data, uint32_t words, uint32_t n) {
  const uint8_t* indexes = data + 4 * size_t(words);
  uint64_t sum = 0;
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t word = (indexes[size_t(i) * Bits / 8] >> (i * Bits % 8)) & ((1u << Bits) - 1);
    sum += Word(data + 4 * size_t(word), 4);
  }
  return sum;
}

using BlockSum = uint64_t (*)(const uint8_t* data, uint32_t words, uint32_t n);
// By encoding, in the order of Encoding; a run's sum is a product.
constexpr BlockSum kBlockSums[] = {nullptr,       SumPlain<1>,   SumPlain<2>,   SumPlain<4>,
                                   SumIndexed<1>, SumIndexed<2>, SumIndexed<4>, SumIndexed<8>};
static_assert(std::size(kBlockSums) == std::size(kLayouts));

}  // namespace

void SizeBlocks::Append(uint32_t size, uint32_t count) {
  if (count == 0) return;
  total_ += uint64_t(size) * count;
  bool continuesRun = open_.empty() && !blocks_.empty() &&
                      blocks_.back().encoding == Encoding::kRun && blocks_.back().data == size;
  if (continuesRun || count >= kRunSamples) {
    Seal();
    PushRun(size, count);
    return;
  }
  for (uint32_t k = 0; k < count; ++k) {
    open_.push_back(size);
    // An open block of one size is sealed as a run as soon as it is as long as one, so that
    // later samples of that size join it without being staged.
    bool oneSize = open_.size() == kRunSamples &&
                   std::all_of(open_.begin(), open_.end(), [&](uint32_t s) { return s == size; });
    if (open_.size() == kBlockSamples || oneSize) Seal();
  }
}

void SizeBlocks::Reserve(size_t runs, uint64_t samples) {
  // A run adds at most a sealed block and a run block. Only runs shorter than a run block are
  // staged, and only staged samples are sealed into bytes, at most four a sample.
  ReserveRows(blocks_, 2 * runs);
  uint64_t staged = std::min<uint64_t>(samples, uint64_t(runs) * (kRunSamples - 1));
  uint64_t sealable = open_.size() + staged;
  ReserveRows(bytes_, size_t(4 * sealable));
  size_t open = size_t(std::min<uint64_t>(kBlockSamples, sealable));
  if (open_.capacity() < open)
    open_.reserve(std::min<size_t>(kBlockSamples, std::max(open, 2 * open_.capacity())));
}

void SizeBlocks::Shrink() noexcept {
  try {
    if (BytesSpare()) bytes_.shrink_to_fit();
    if (BlocksSpare()) blocks_.shrink_to_fit();
  } catch (const std::bad_alloc&) {
    // the room stays; nothing is lost
  }
}

void SizeBlocks::PushRun(uint32_t size, uint32_t count) {
  bool joins =
      !blocks_.empty() && blocks_.back().encoding == Encoding::kRun && blocks_.back().data == size;
  if (!joins) blocks_.push_back({openFirst_, Encoding::kRun, 0, openSumBefore_, size});
  openFirst_ += count;
  openSumBefore_ += uint64_t(size) * count;
}

void SizeBlocks::Seal() {
  if (open_.empty()) return;
  uint32_t n = uint32_t(open_.size());
  uint64_t sum = 0;
  for (uint32_t size : open_) sum += size;
  if (std::all_of(open_.begin(), open_.end(), [&](uint32_t s) { return s == open_[0]; })) {
    uint32_t size = open_[0];
    open_.clear();
    PushRun(size, n);
    return;
  }
  // The distinct sizes in order of appearance, and each sample's place among them; more than
  // 256 cannot be indexed by a byte, and the block is then plain.
  std::vector<uint32_t> words;
  words.reserve(16);
  std::array<uint8_t, kBlockSamples> places;
  uint32_t largest = 0;
  size_t last = 0;
  for (uint32_t i = 0; i < n && words.size() <= 256; ++i) {
    uint32_t size = open_[i];
    if (last < words.size() && words[last] == size) {
      places[i] = uint8_t(last);
      continue;
    }
    last = size_t(std::find(words.begin(), words.end(), size) - words.begin());
    if (last == words.size()) words.push_back(size);
    places[i] = uint8_t(last);
  }
  for (uint32_t size : open_) largest = std::max(largest, size);
  Encoding plain = largest <= 0xFF     ? Encoding::kPlain8
                   : largest <= 0xFFFF ? Encoding::kPlain16
                                       : Encoding::kPlain32;
  size_t plainBytes = size_t(n) * LayoutOf(plain).width;
  size_t d = words.size();
  Encoding index = d <= 2    ? Encoding::kIndex1
                   : d <= 4  ? Encoding::kIndex2
                   : d <= 16 ? Encoding::kIndex4
                             : Encoding::kIndex8;
  size_t indexBytes = d <= 256 ? 4 * d + (size_t(n) * LayoutOf(index).indexBits + 7) / 8 : SIZE_MAX;
  Block block{openFirst_, plain, 0, openSumBefore_, bytes_.size()};
  if (indexBytes < plainBytes) {
    block.encoding = index;
    block.lastWord = uint8_t(d - 1);
    size_t at = bytes_.size();
    bytes_.resize(at + indexBytes, 0);
    std::memcpy(bytes_.data() + at, words.data(), 4 * d);
    uint32_t bits = LayoutOf(index).indexBits;
    uint8_t* indexes = bytes_.data() + at + 4 * d;
    for (uint32_t i = 0; i < n; ++i) indexes[i * bits / 8] |= uint8_t(places[i] << (i * bits % 8));
  } else {
    uint32_t width = LayoutOf(plain).width;
    size_t at = bytes_.size();
    bytes_.resize(at + plainBytes);
    for (uint32_t i = 0; i < n; ++i) std::memcpy(bytes_.data() + at + i * width, &open_[i], width);
  }
  blocks_.push_back(block);
  open_.clear();
  openFirst_ += n;
  openSumBefore_ += sum;
}

size_t SizeBlocks::BlockOf(uint32_t index) const {
  if (index >= openFirst_) return blocks_.size();
  return RowHolding(blocks_, index);
}

uint32_t SizeBlocks::BlockEnd(size_t block) const {
  if (block >= blocks_.size()) return Count();
  return block + 1 < blocks_.size() ? blocks_[block + 1].first : openFirst_;
}

uint32_t SizeBlocks::ValueAt(size_t block, uint32_t index) const {
  if (block >= blocks_.size()) return open_[index - openFirst_];
  const Block& b = blocks_[block];
  // A run keeps its value where the others keep their place in the bytes.
  if (b.encoding == Encoding::kRun) return uint32_t(b.data);
  uint32_t i = index - b.first;
  Layout layout = LayoutOf(b.encoding);
  const uint8_t* data = bytes_.data() + b.data;
  if (layout.width) return Word(data + size_t(i) * layout.width, layout.width);
  uint32_t bits = layout.indexBits;
  const uint8_t* indexes = data + 4 * (size_t(b.lastWord) + 1);
  uint32_t word = (indexes[size_t(i) * bits / 8] >> (i * bits % 8)) & ((1u << bits) - 1);
  return Word(data + 4 * word, 4);
}

uint32_t SizeBlocks::At(uint32_t index) const {
  return ValueAt(BlockOf(index), index);
}

uint64_t SizeBlocks::SumBefore(uint32_t index) const {
  if (index >= Count()) return total_;
  size_t block = BlockOf(index);
  if (block >= blocks_.size()) {
    uint64_t sum = openSumBefore_;
    for (uint32_t i = openFirst_; i < index; ++i) sum += open_[i - openFirst_];
    return sum;
  }
  const Block& b = blocks_[block];
  if (b.encoding == Encoding::kRun) return b.sumBefore + b.data * (index - b.first);
  return b.sumBefore + kBlockSums[size_t(b.encoding)](bytes_.data() + b.data,
                                                      uint32_t(b.lastWord) + 1, index - b.first);
}

size_t SizeBlocks::MemoryBytes() const {
  return blocks_.capacity() * sizeof(Block) + bytes_.capacity() +
         open_.capacity() * sizeof(uint32_t);
}

std::vector<SizeBlocks::Encoding> SizeBlocks::Encodings() const {
  std::vector<Encoding> encodings;
  for (const Block& block : blocks_) encodings.push_back(block.encoding);
  return encodings;
}

SizeBlocks::Iterator::Iterator(const SizeBlocks& table, uint32_t index)
    : table_(&table), index_(index), sum_(table.SumBefore(index)) {
  if (!AtEnd()) Locate();
}

void SizeBlocks::Iterator::Locate() {
  block_ = table_->BlockOf(index_);
  blockEnd_ = table_->BlockEnd(block_);
  run_ = block_ < table_->blocks_.size() && table_->blocks_[block_].encoding == Encoding::kRun;
  value_ = table_->ValueAt(block_, index_);
}

}  // namespace lvp
