/*
 * Keeps a container's tree flat in one vector: each record names its parent by number, so finding
 * a child means a pass over the records rather than a walk down links. Insertion, look-up by ID
 * and look-up by index share FindChild, and differ only in the visitor they give it. The host
 * entry points taking raw sizes and buffers check those themselves, and leave the container and
 * atom numbers to the shared helpers. Records are only appended here, so numbers already handed
 * out keep their meaning.
 */
#include "platform/prefs/AtomContainer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "host/HostErrors.h"
#include "platform/PlatformOps.h"
#include "platform/faults/FaultPoints.h"

namespace lvp {
namespace {

using AtomRecord = lv::AtomContainerRecord::AtomRecord;

// The sign is tested first, since a negative number cast to size_t would become huge. With three
// atoms, 1 to 3 pass while 0 and 4 fail.
bool IsAtom(lv::AtomContainer container, lv::Atom atom) {
  return atom > 0 && size_t(atom) <= container->atoms.size();
}

bool IsParent(lv::AtomContainer container, lv::Atom atom) {
  return atom == lv::kContainerAtom || IsAtom(container, atom);
}

// The children of `parent` of that type in order, each given to `visit` with its name, until
// `visit` answers true; answers that child, or 0.
template <class Visit>
lv::Atom FindChild(lv::AtomContainer container, lv::Atom parent, lv::FourCC type, Visit visit) {
  if (!container || !IsParent(container, parent)) return 0;
  for (size_t i = 0; i < container->atoms.size(); ++i) {
    const AtomRecord& a = container->atoms[i];
    // The visitor runs last, so one that counts its calls counts only children of this parent and
    // type.
    if (a.parent == parent && a.type == type && visit(a)) return lv::Atom(i + 1);
  }
  return 0;
}

}  // namespace

lv::OSErr InsertChildAtom(lv::AtomContainer container, lv::Atom parent, lv::FourCC type,
                          lv::AtomID id, std::span<const uint8_t> data, lv::Atom* atom) {
  if (atom) *atom = 0;
  if (!container || !IsParent(container, parent)) return lv::kParamErr;
  // The same ID may be used again under another parent or with another type.
  if (FindChild(container, parent, type, [&](const AtomRecord& a) { return a.id == id; }))
    return lv::kDuplicateAtomErr;  // that type and ID under that parent
  try {
    // Inside the try, so that a std::bad_alloc from here ends as kMemFullErr, just as one from
    // push_back does.
    ThrowIfAllocationFails();
    container->atoms.push_back({parent, type, id, {data.begin(), data.end()}});
  } catch (const std::bad_alloc&) {
    return lv::kMemFullErr;
  }
  // The size after the append is the new atom's number: the first atom gets 1.
  if (atom) *atom = lv::Atom(container->atoms.size());
  return 0;
}

// The pointer leads into the atoms vector, so a later insertion that makes the vector grow leaves
// it dangling.
const std::vector<uint8_t>* AtomData(lv::AtomContainer container, lv::Atom atom) {
  return container && IsAtom(container, atom) ? &container->atoms[size_t(atom) - 1].data : nullptr;
}

}  // namespace lvp

lv::OSErr lvp::HostNewAtomContainer(lv::AtomContainer* container) {
  if (!container) return lv::kParamErr;
  *container = AllocationFails() ? nullptr : new (std::nothrow) lv::AtomContainerRecord();
  return *container ? lv::OSErr(0) : lv::kMemFullErr;
}

void lvp::HostDisposeAtomContainer(lv::AtomContainer container) {
  delete container;
}

lv::OSErr lvp::HostInsertChildAtom(lv::AtomContainer container, lv::Atom parent, lv::FourCC type,
                                   lv::AtomID id, int32_t size, const void* data, lv::Atom* atom) {
  if (atom) *atom = 0;
  // Must come before the cast to size_t below. A null pointer is accepted for an atom without
  // data.
  if (size < 0 || (size > 0 && !data)) return lv::kParamErr;
  auto* bytes = static_cast<const uint8_t*>(data);
  return InsertChildAtom(container, parent, type, id, {bytes, size_t(size)}, atom);
}

lv::Atom lvp::HostFindChildAtomByID(lv::AtomContainer container, lv::Atom parent, lv::FourCC type,
                                    lv::AtomID id) {
  return FindChild(container, parent, type, [&](const AtomRecord& a) { return a.id == id; });
}

lv::Atom lvp::HostFindChildAtomByIndex(lv::AtomContainer container, lv::Atom parent,
                                       lv::FourCC type, int16_t index) {
  int16_t seen = 0;
  // Indexes count from 1: if atoms 3 and 5 match, index 2 answers 5. The search stops once seen
  // reaches index, so the 16-bit counter cannot overflow.
  return index < 1 ? 0 : FindChild(container, parent, type, [&](const AtomRecord&) {
    return ++seen == index;
  });
}

// Data longer than the capacity is cut to it: callers ask for as much as they can use.
lv::OSErr lvp::HostCopyAtomData(lv::AtomContainer container, lv::Atom atom, int32_t capacity,
                                void* buffer, int32_t* copied) {
  if (copied) *copied = 0;
  const std::vector<uint8_t>* data = AtomData(container, atom);
  if (!data || capacity < 0 || (capacity > 0 && !buffer)) return lv::kParamErr;
  size_t n = std::min(data->size(), size_t(capacity));
  // With a capacity of 0 the buffer may be null, which memcpy must not be given.
  if (n) std::memcpy(buffer, data->data(), n);
  if (copied) *copied = int32_t(n);
  return 0;
}
