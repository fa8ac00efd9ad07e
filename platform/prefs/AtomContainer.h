// Atom containers: a tree of typed atoms, each with an ID, optional data and children. An atom
// is named by a number that stays its own for the life of the container; the container itself
// (kContainerAtom) is the parent of the top-level atoms.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "host/HostTypes.h"

struct lv::AtomContainerRecord {
  struct AtomRecord {
    lv::Atom parent;
    lv::FourCC type;
    lv::AtomID id;
    std::vector<uint8_t> data;
  };
  std::vector<AtomRecord> atoms;  // in insertion order; atom n is atoms[n - 1]
};

namespace lvp {

// The host's own ways in, for the parts of the host that build or read containers.
lv::OSErr InsertChildAtom(lv::AtomContainer container, lv::Atom parent, lv::FourCC type,
                          lv::AtomID id, std::span<const uint8_t> data, lv::Atom* atom);
// The data of an atom, or null for an atom that the container does not have.
const std::vector<uint8_t>* AtomData(lv::AtomContainer container, lv::Atom atom);

}  // namespace lvp
