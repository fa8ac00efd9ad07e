#include "platform/movie/SizeBlocks.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <iterator>
#include <limits>
#include <new>

#include "platform/movie/RunTable.h"

namespace lvp {
namespace {

using Encoding = BlockEncoding;

struct Layout {
  uint32_t width;      // bytes of a plain value
  uint32_t indexBits;  // bits of a dictionary index
};
constexpr Layout kLayouts[] = {{0, 0}, {1, 0}, {2, 0}, {4, 0}, {0, 1},
                               {0, 2}, {0, 4}, {0, 8}, {8, 0}};
constexpr Layout LayoutOf(Encoding encoding) {
  return kLayouts[size_t(encoding)];
}

template <class Word>
Word Load(const uint8_t* at, uint32_t width) {
  Word value = 0;
  std::memcpy(&value, at, width);  // the host's byte order, as written
  return value;
}

// The sum of a block's first n values, one loop per encoding, so that a step is a load and an
// addition: a look-up by sample adds up to a block's worth of values.
template <class Word, uint32_t Width>
uint64_t SumPlain(const uint8_t* data, uint32_t, uint32_t n) {
  uint64_t sum = 0;
  for (uint32_t i = 0; i < n; ++i) sum += Load<Word>(data + size_t(i) * Width, Width);
  return sum;
}

template <class Word, uint32_t Bits>
uint64_t SumIndexed(const uint8_t* data, uint32_t words, uint32_t n) {
  const uint8_t* indexes = data + sizeof(Word) * size_t(words);
  uint64_t sum = 0;
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t word = (indexes[size_t(i) * Bits / 8] >> (i * Bits % 8)) & ((1u << Bits) - 1);
    sum += Load<Word>(data + sizeof(Word) * word, sizeof(Word));
  }
  return sum;
}

using BlockSum = uint64_t (*)(const uint8_t* data, uint32_t words, uint32_t n);
template <class Word>
constexpr BlockSum SumPlain64() {
  if constexpr (sizeof(Word) == 8) return SumPlain<Word, 8>;
  return nullptr;  // no 32-bit value needs eight bytes
}
// By encoding, in the order of Encoding; a run's sum is a product.
template <class Word>
constexpr BlockSum kBlockSums[] = {
    nullptr,
    SumPlain<Word, 1>,
    SumPlain<Word, 2>,
    SumPlain<Word, 4>,
    SumIndexed<Word, 1>,
    SumIndexed<Word, 2>,
    SumIndexed<Word, 4>,
    SumIndexed<Word, 8>,
    SumPlain64<Word>(),
};
static_assert(std::size(kBlockSums<uint32_t>) == std::size(kLayouts));

// The narrowest plain encoding that holds `largest`.
Encoding PlainFor(uint64_t largest) {
  return largest <= 0xFF         ? Encoding::kPlain8
         : largest <= 0xFFFF     ? Encoding::kPlain16
         : largest <= 0xFFFFFFFF ? Encoding::kPlain32
                                 : Encoding::kPlain64;
}

}  // namespace

template <class Word>
void ValueBlocks<Word>::Append(Word value, uint32_t count) {
  if (count == 0) return;
  total_ += uint64_t(value) * count;
  bool continuesRun = open_.empty() && !blocks_.empty() &&
                      blocks_.back().encoding == Encoding::kRun && blocks_.back().data == value;
  if (continuesRun || count >= kRunSamples) {
    Seal();
    PushRun(value, count);
    return;
  }
  for (uint32_t k = 0; k < count; ++k) {
    open_.push_back(value);
    // An open block of one value is sealed as a run as soon as it is as long as one, so that
    // later samples of that value join it without being staged.
    bool oneValue = open_.size() == kRunSamples &&
                    std::all_of(open_.begin(), open_.end(), [&](Word v) { return v == value; });
    if (open_.size() == kBlockSamples || oneValue) Seal();
  }
}

template <class Word>
void ValueBlocks<Word>::Reserve(size_t runs, uint64_t samples) {
  // A run adds at most a sealed block and a run block; only a run block's run, of at least
  // kRunSamples, adds two, and any other block is sealed from at least kRunSamples staged samples.
  // Only runs shorter than a run block are staged, and staged samples become bytes, at most a
  // word a sample, only when a full block or a run block seals them. Room beyond this would stay
  // with every table of runs alone.
  uint64_t staged = std::min<uint64_t>(samples, uint64_t(runs) * (kRunSamples - 1));
  uint64_t sealable = open_.size() + staged;
  uint64_t runBlocks = std::min<uint64_t>(runs, samples / kRunSamples);
  ReserveRows(blocks_, size_t(std::min<uint64_t>(2 * uint64_t(runs),
                                                 sealable / kRunSamples + 2 * runBlocks)));
  if (runBlocks > 0 || sealable >= kBlockSamples)
    ReserveRows(bytes_, size_t(sizeof(Word) * sealable));
  size_t open = size_t(std::min<uint64_t>(kBlockSamples, sealable));
  if (open_.capacity() < open)
    open_.reserve(std::min<size_t>(kBlockSamples, std::max(open, 2 * open_.capacity())));
}

template <class Word>
void ValueBlocks<Word>::Shrink() noexcept {
  try {
    if (BytesSpare()) bytes_.shrink_to_fit();
    if (BlocksSpare()) blocks_.shrink_to_fit();
  } catch (const std::bad_alloc&) {
    // the room stays; nothing is lost
  }
}

template <class Word>
void ValueBlocks<Word>::PushRun(Word value, uint32_t count) {
  bool joins =
      !blocks_.empty() && blocks_.back().encoding == Encoding::kRun && blocks_.back().data == value;
  if (!joins) blocks_.push_back({openFirst_, Encoding::kRun, 0, openSumBefore_, value});
  openFirst_ += count;
  openSumBefore_ += uint64_t(value) * count;
}

template <class Word>
void ValueBlocks<Word>::Seal() {
  if (open_.empty()) return;
  uint32_t n = uint32_t(open_.size());
  uint64_t sum = 0;
  for (Word value : open_) sum += value;
  if (std::all_of(open_.begin(), open_.end(), [&](Word v) { return v == open_[0]; })) {
    Word value = open_[0];
    open_.clear();
    PushRun(value, n);
    return;
  }
  Word largest = *std::max_element(open_.begin(), open_.end());
  Encoding plain = PlainFor(largest);
  size_t plainBytes = size_t(n) * LayoutOf(plain).width;
  auto indexFor = [](size_t distinct) {
    return distinct <= 2    ? Encoding::kIndex1
           : distinct <= 4  ? Encoding::kIndex2
           : distinct <= 16 ? Encoding::kIndex4
                            : Encoding::kIndex8;
  };
  auto indexBytesFor = [&](size_t distinct) {
    return sizeof(Word) * distinct + (size_t(n) * LayoutOf(indexFor(distinct)).indexBits + 7) / 8;
  };
  // The distinct values in order of appearance, and each sample's place among them; more than
  // 256 cannot be indexed by a byte, and the block is then plain. All stays on the stack: a
  // sealing into reserved room cannot fail. A value is found by its hash in a table of twice as
  // many slots as there can be values, each holding a place plus one (0: empty), so that a block
  // of many values costs no more than one of a few; the count is given up as soon as an index of
  // that many values would take the plain bytes, as more values only make it larger.
  std::array<Word, kBlockSamples> words;
  std::array<uint8_t, kBlockSamples> places;
  constexpr size_t kSlotBits = std::bit_width(2 * kBlockSamples - 1);
  std::array<uint16_t, size_t(1) << kSlotBits> slots{};
  size_t d = 0;
  bool indexable = true;
  for (uint32_t i = 0; i < n && indexable; ++i) {
    Word value = open_[i];
    size_t slot = size_t((uint64_t(value) * 0x9E3779B97F4A7C15u) >> (64 - kSlotBits));
    while (slots[slot] != 0 && words[slots[slot] - 1] != value)
      slot = (slot + 1) & (slots.size() - 1);
    if (slots[slot] == 0) {
      if (d == words.size() || indexBytesFor(d + 1) >= plainBytes) {
        indexable = false;
        break;
      }
      words[d++] = value;
      slots[slot] = uint16_t(d);
    }
    places[i] = uint8_t(slots[slot] - 1);
  }
  Encoding index = indexFor(d);
  size_t indexBytes = indexable ? indexBytesFor(d) : std::numeric_limits<size_t>::max();
  Block block{openFirst_, plain, 0, openSumBefore_, bytes_.size()};
  if (indexBytes < plainBytes) {
    block.encoding = index;
    block.lastWord = uint8_t(d - 1);
    size_t at = bytes_.size();
    bytes_.resize(at + indexBytes, 0);
    std::memcpy(bytes_.data() + at, words.data(), sizeof(Word) * d);
    uint32_t bits = LayoutOf(index).indexBits;
    uint8_t* indexes = bytes_.data() + at + sizeof(Word) * d;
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

template <class Word>
size_t ValueBlocks<Word>::BlockOf(uint32_t index) const {
  if (index >= openFirst_) return blocks_.size();
  return RowHolding(blocks_, index);
}

template <class Word>
uint32_t ValueBlocks<Word>::BlockEnd(size_t block) const {
  if (block >= blocks_.size()) return Count();
  return block + 1 < blocks_.size() ? blocks_[block + 1].first : openFirst_;
}

template <class Word>
Word ValueBlocks<Word>::ValueAt(size_t block, uint32_t index) const {
  if (block >= blocks_.size()) return open_[index - openFirst_];
  const Block& b = blocks_[block];
  // A run keeps its value where the others keep their place in the bytes.
  if (b.encoding == Encoding::kRun) return Word(b.data);
  uint32_t i = index - b.first;
  Layout layout = LayoutOf(b.encoding);
  const uint8_t* data = bytes_.data() + b.data;
  if (layout.width) return Load<Word>(data + size_t(i) * layout.width, layout.width);
  uint32_t bits = layout.indexBits;
  const uint8_t* indexes = data + sizeof(Word) * (size_t(b.lastWord) + 1);
  uint32_t word = (indexes[size_t(i) * bits / 8] >> (i * bits % 8)) & ((1u << bits) - 1);
  return Load<Word>(data + sizeof(Word) * word, sizeof(Word));
}

template <class Word>
Word ValueBlocks<Word>::At(uint32_t index) const {
  return ValueAt(BlockOf(index), index);
}

template <class Word>
uint64_t ValueBlocks<Word>::SumBefore(uint32_t index) const {
  if (index >= Count()) return total_;
  size_t block = BlockOf(index);
  if (block >= blocks_.size()) {
    uint64_t sum = openSumBefore_;
    for (uint32_t i = openFirst_; i < index; ++i) sum += open_[i - openFirst_];
    return sum;
  }
  const Block& b = blocks_[block];
  if (b.encoding == Encoding::kRun) return b.sumBefore + b.data * (index - b.first);
  return b.sumBefore + kBlockSums<Word>[size_t(b.encoding)](
                           bytes_.data() + b.data, uint32_t(b.lastWord) + 1, index - b.first);
}

template <class Word>
size_t ValueBlocks<Word>::MemoryBytes() const {
  return blocks_.capacity() * sizeof(Block) + bytes_.capacity() + open_.capacity() * sizeof(Word);
}

template <class Word>
std::vector<BlockEncoding> ValueBlocks<Word>::Encodings() const {
  std::vector<Encoding> encodings;
  for (const Block& block : blocks_) encodings.push_back(block.encoding);
  return encodings;
}

template <class Word>
ValueBlocks<Word>::Iterator::Iterator(const ValueBlocks& table, uint32_t index)
    : table_(&table), index_(index), sum_(table.SumBefore(index)) {
  if (!AtEnd()) Locate();
}

template <class Word>
void ValueBlocks<Word>::Iterator::Locate() {
  block_ = table_->BlockOf(index_);
  blockEnd_ = table_->BlockEnd(block_);
  run_ = block_ < table_->blocks_.size() && table_->blocks_[block_].encoding == Encoding::kRun;
  value_ = table_->ValueAt(block_, index_);
}

template class ValueBlocks<uint32_t>;
template class ValueBlocks<uint64_t>;

}  // namespace lvp
