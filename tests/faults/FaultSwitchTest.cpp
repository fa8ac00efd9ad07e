// The host's fault switch itself: the armed occasion of each kind of allocation and of each kind
// of data handler read fails as an exhausted allocator or a failing disk would answer, the
// others do not, and nothing fails or is counted once it is disarmed.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host/HostErrors.h"
#include "host/HostOperations.h"
#include "platform/faults/FaultSwitch.h"
#include "tests/support/ComponentHarness.h"
#include "tests/support/OwnedHandle.h"

namespace {

using namespace lv::fourcc_literals;
using lvp::Fault;

// Each makes one allocation and releases what it made; the error as the operation reports it.
struct AllocationOp {
  const char* name;
  // The existing handle is there for the operations that resize or clone. The others ignore it.
  lv::OSErr (*run)(lv::Handle existing);
};

lv::OSErr ErrorOfHandle(lv::Handle h) {
  // The error is read before the release, while it still belongs to the allocation just attempted.
  // It counts only when no handle came back.
  lv::OSErr error = h ? lv::OSErr(0) : lv::HostLastAllocError();
  lv::HostReleaseHandle(h);
  return error;
}

lv::OSErr ErrorOfBlock(lv::Ptr p) {
  // The same order as for handles: first the error, then the release.
  lv::OSErr error = p ? lv::OSErr(0) : lv::HostLastAllocError();
  lv::HostFreeBlock(p);
  return error;
}

// The lambdas capture nothing, so they convert to the plain function pointers of the table.
const AllocationOp kAllocations[] = {
    {"MakeHandle", [](lv::Handle) { return ErrorOfHandle(lv::HostMakeHandle(16)); }},
    {"MakeZeroedHandle", [](lv::Handle) { return ErrorOfHandle(lv::HostMakeZeroedHandle(16)); }},
    {"ResizeHandle",
     [](lv::Handle existing) {
       // The new length starts from the present one, so repeated runs keep growing the handle: 4
       // becomes 68, then 132 once that resize succeeds.
       lv::OSErr error = lv::HostResizeHandle(existing, lv::HostHandleLength(existing) + 64);
       // The returned error and the one kept by the host must agree, on success as well as on
       // failure.
       EXPECT_EQ(lv::HostLastAllocError(), error);
       return error;
     }},
    {"CloneHandle",
     [](lv::Handle existing) {
       lv::Handle copy = nullptr;
       // The copy starts as null, so a failed clone leaves no stray pointer for the release below.
       lv::OSErr error = lv::HostCloneHandle(existing, &copy);
       lv::HostReleaseHandle(copy);
       return error;
     }},
    {"HandleFromBytes",
     [](lv::Handle) {
       lv::Handle made = nullptr;
       // The length 5 leaves out the literal's terminator.
       lv::OSErr error = lv::HostHandleFromBytes("bytes", 5, &made);
       lv::HostReleaseHandle(made);
       return error;
     }},
    {"MakeZeroedBlock", [](lv::Handle) { return ErrorOfBlock(lv::HostMakeZeroedBlock(16)); }},
    {"AllocRawBlock", [](lv::Handle) { return ErrorOfBlock(lv::HostAllocRawBlock(16)); }},
    {"NewClearedBlockWithFlags",
     [](lv::Handle) {
       // Starting at -1 shows whether the operation stores a result: an untouched value would
       // match neither 0 nor the memory error.
       lv::OSErr error = -1;
       lv::HostFreeBlock(lv::HostNewClearedBlockWithFlags(16, 1, &error));
       return error;
     }},
    {"CreateSampleTable",
     [](lv::Handle) {
       lv::SampleTable table = nullptr;
       lv::OSErr error = lv::HostCreateSampleTable(nullptr, 600, 0, &table);
       // A sample table reports through the movie error and not through the allocation error that
       // the other operations use.
       EXPECT_EQ(lv::HostLastMovieError(), error);
       lv::HostReleaseSampleTable(table);
       return error;
     }},
};

TEST(FaultSwitch, FailsTheArmedAllocationOnly) {
  lvtest::RegisterPlugin();
  for (const AllocationOp& op : kAllocations) {
    SCOPED_TRACE(op.name);
    // The handle is made before the switch is armed, so it does not count as the first occasion.
    lvtest::OwnedHandle existing(lv::HostMakeHandle(4));
    ASSERT_TRUE(existing);
    // Armed for the second occasion, the switch must let the first run pass, fail the second and
    // let the third pass again.
    lvp::ArmFault(Fault::kAllocation, 2);
    EXPECT_EQ(op.run(existing.get()), 0);
    EXPECT_EQ(op.run(existing.get()), lv::kMemFullErr);
    EXPECT_EQ(op.run(existing.get()), 0);
    lvp::DisarmFault(Fault::kAllocation);
    // The count includes the occasion that failed, and it can still be read after disarming.
    EXPECT_EQ(lvp::FaultOccasions(Fault::kAllocation), 3);
    EXPECT_EQ(op.run(existing.get()), 0);
    // The run just before succeeded without adding to the count.
    EXPECT_EQ(lvp::FaultOccasions(Fault::kAllocation), 3) << "counted while disarmed";
  }
}

// The plug-in's operator new asks this operation; the host's own allocations are not counted.
TEST(FaultSwitch, FailsTheArmedAllocationOfThePluginLibraryOnly) {
  lvtest::RegisterPlugin();
  lvp::ArmFault(Fault::kLibraryAllocation, 2);
  EXPECT_FALSE(lv::HostLibraryAllocationFails());
  // This handle comes from the host's allocator. Were it counted, it would be the second occasion,
  // and the query after it would no longer report the failure.
  EXPECT_EQ(ErrorOfHandle(lv::HostMakeHandle(16)), 0);
  EXPECT_TRUE(lv::HostLibraryAllocationFails());
  EXPECT_FALSE(lv::HostLibraryAllocationFails());
  lvp::DisarmFault(Fault::kLibraryAllocation);
  EXPECT_FALSE(lv::HostLibraryAllocationFails());
  // Three queries were made while the switch was armed. The fourth, after disarming, is not
  // counted.
  EXPECT_EQ(lvp::FaultOccasions(Fault::kLibraryAllocation), 3);
}

// Each reads four bytes at offset 2 into the buffer: "AMR\n" of the magic.
struct ReadOp {
  const char* name;
  lv::OSErr (*run)(lv::DataHandler handler, lv::Handle buffer);
};

// Read, Read64 and ScheduleRange get the address of the buffer's bytes through *b, while GetData
// gets the handle itself and an offset of 0 into it.
const ReadOp kReads[] = {
    {"Read",
     [](lv::DataHandler dh, lv::Handle b) { return lv::OSErr(lv::HostDataRead(dh, *b, 2, 4)); }},
    {"Read64",
     [](lv::DataHandler dh, lv::Handle b) {
       // Read64 takes its offset by pointer, so the value needs a variable that lives through the
       // call.
       const int64_t offset = 2;
       return lv::OSErr(lv::HostDataRead64(dh, *b, &offset, 4));
     }},
    {"GetData", [](lv::DataHandler dh,
                   lv::Handle b) { return lv::OSErr(lv::HostDataGetData(dh, b, 0, 2, 4)); }},
    {"ScheduleRange",
     [](lv::DataHandler dh, lv::Handle b) {
       return lv::OSErr(lv::HostDataScheduleRange(dh, *b, 2, 4, 0));
     }},
};

// A data handler open for reading on a reference, closed when it goes.
class OpenHandler {
 public:
  OpenHandler(lv::Handle dataRef, lv::FourCC type) {
    // A constructor has no result to return, so a failed open is recorded here, and the test
    // checks get() before it uses the handler.
    EXPECT_EQ(lv::HostOpenDataHandler(dataRef, type, nullptr, 0, nullptr, 1, &handler_), 0);
  }
  ~OpenHandler() {
    if (handler_) lv::HostCloseComponent(handler_);
  }
  // A copy would close the same handler a second time.
  OpenHandler(const OpenHandler&) = delete;
  OpenHandler& operator=(const OpenHandler&) = delete;
  lv::DataHandler get() const { return handler_; }

 private:
  lv::DataHandler handler_ = nullptr;
};

TEST(FaultSwitch, FailsTheArmedReadOfEitherDataHandlerWithAnIoError) {
  lvtest::RegisterPlugin();
  std::string path = (std::filesystem::path(LV_SOURCE_DIR) / "samples/speech_nb.amr").string();
  lv::FileSpec spec{path.c_str()};
  lv::Handle alias = nullptr;
  lv::FourCC aliasType = 0;
  ASSERT_EQ(lv::HostFileToDataRef(&spec, 0, &alias, &aliasType), 0);
  // From here on the wrapper owns the alias, which is released when the test ends, on an early
  // return too.
  lvtest::OwnedHandle fileRef(alias);
  // The same first six bytes as the speech sample, so one expected result serves both data
  // handlers.
  const std::vector<uint8_t> bytes = {'#', '!', 'A', 'M', 'R', '\n'};
  lvtest::OwnedHandle data(lvtest::HandleOf(bytes));
  lv::Handle dataAddress = data.get();
  lvtest::OwnedHandle handleRef(lv::HostMakeHandle(sizeof dataAddress));
  // A reference of type hndl holds the address of another handle, not the data. It is copied as a
  // pointer value, so the handle in data has to outlive the reference.
  std::memcpy(*handleRef, &dataAddress, sizeof dataAddress);

  struct Reference {
    lv::Handle dataRef;
    lv::FourCC type;
  };
  for (Reference ref :
       {Reference{fileRef.get(), aliasType}, Reference{handleRef.get(), "hndl"_4cc}}) {
    OpenHandler handler(ref.dataRef, ref.type);
    ASSERT_NE(handler.get(), nullptr);
    for (const ReadOp& op : kReads) {
      SCOPED_TRACE(op.name);
      // A fresh zeroed buffer for each operation keeps the bytes of an earlier read from passing
      // the comparison below.
      lvtest::OwnedHandle buffer(lv::HostMakeZeroedHandle(4));
      // The first read fails and the second, with the same arguments, succeeds, so a failed read
      // leaves the handler usable.
      lvp::ArmFault(Fault::kDataRead, 1);
      EXPECT_EQ(op.run(handler.get(), buffer.get()), lv::kIoErr);
      EXPECT_EQ(op.run(handler.get(), buffer.get()), 0);
      lvp::DisarmFault(Fault::kDataRead);
      EXPECT_EQ(lvp::FaultOccasions(Fault::kDataRead), 2);
      // Offset 2 skips the "#!" of the magic, which leaves the four bytes compared here.
      EXPECT_EQ(std::memcmp(*buffer, "AMR\n", 4), 0);
    }
  }
}

}  // namespace
