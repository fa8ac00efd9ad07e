// The host operations of the base services' XML trees.
#include "host/HostErrors.h"
#include "platform/PlatformOps.h"
#include "platform/faults/FaultPoints.h"
#include "platform/memory/Handles.h"
#include "platform/strings/Allocators.h"
#include "platform/strings/BaseData.h"
#include "platform/xml/XmlTree.h"
#include "platform/xml/XmlTreeBuilder.h"

namespace lvp {
namespace {

// Drops a run of text only when all of it is white space; spaces beside other characters stay.
constexpr uint32_t kDropWhitespaceText = 8;
constexpr int32_t kNodeVersion = 1;

}  // namespace
}  // namespace lvp

lv::BaseTree lvp::HostXmlTreeFromData(lv::BaseAllocator allocator, lv::BaseData xml,
                                      uint32_t options, int32_t nodeVersion) {
  const DataRecord* data = BaseRecordOf<DataRecord>(xml);
  // Cleared before the arguments are checked: a null result with error 0 means refused arguments
  // or XML that cannot be built into a tree, not a lack of memory.
  SetLastAllocError(0);
  if (!CreatesObjects(allocator) || !data || nodeVersion != kNodeVersion) return nullptr;
  std::unique_ptr<XmlDocumentRecord> document;
  lv::OSErr error =
      AllocationFails()
          ? lv::kMemFullErr
          : BuildXmlTree(data->Bytes(), (options & kDropWhitespaceText) != 0, &document);
  if (error == lv::kMemFullErr) SetLastAllocError(error);
  // Only the document leaves its owner here; the trees below it stay in its deque and go with it.
  return document ? ObjectOf(document.release()) : nullptr;
}

int32_t lvp::HostTreeChildCount(lv::BaseTree tree) {
  const XmlTreeRecord* record = BaseRecordOf<XmlTreeRecord>(tree);
  return record ? int32_t(record->children.size()) : 0;
}

lv::BaseTree lvp::HostTreeChildAtIndex(lv::BaseTree tree, int32_t index) {
  const XmlTreeRecord* record = BaseRecordOf<XmlTreeRecord>(tree);
  // With three children, indexes 0 to 2 are valid and 3 gives null.
  if (!record || index < 0 || size_t(index) >= record->children.size()) return nullptr;
  return ObjectOf(record->children[size_t(index)]);
}

lv::BaseXmlNode lvp::HostXmlTreeNode(lv::BaseTree tree) {
  XmlTreeRecord* record = BaseRecordOf<XmlTreeRecord>(tree);
  // The node is a member of its tree record, so it lives exactly as long as the tree.
  return record ? ObjectOf(&record->node) : nullptr;
}

int32_t lvp::HostXmlNodeKind(lv::BaseXmlNode node) {
  const XmlNodeRecord* record = BaseRecordOf<XmlNodeRecord>(node);
  // 0 is no XmlNodeKind, so it can stand for a missing record.
  return record ? record->Kind() : 0;
}

lv::BaseString lvp::HostXmlNodeString(lv::BaseXmlNode node) {
  const XmlNodeRecord* record = BaseRecordOf<XmlNodeRecord>(node);
  const StringRecord* string = record ? record->String() : nullptr;
  // The cast only serves the handle type; the string still belongs to the node.
  return string ? ObjectOf(const_cast<StringRecord*>(string)) : nullptr;
}

const lv::BaseXmlElementInfo* lvp::HostXmlNodeInfo(lv::BaseXmlNode node) {
  const XmlNodeRecord* record = BaseRecordOf<XmlNodeRecord>(node);
  return record ? record->ElementInfo() : nullptr;
}
