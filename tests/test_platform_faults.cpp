// Each operation of the platform layer made to fail at the call that uses it, through the test build's
// table of system calls (support/SysFaults.h has the faults and the table of cases): opening and
// reading the input, the file's status and local time, creating, writing, flushing, renaming and
// removing a picture's file, and the random bytes of its temporary name. Through the typed entry the
// error comes back and the process goes on; through the host's entry the same fault ends a child
// process with the same error. Either way no half-written or temporary file stays where the writer can
// remove it, and the older picture at a path that failed keeps its bytes.
#include <gtest/gtest.h>

#include <string>

#include "platform/Platform.h"
#include "support/ChildRun.h"
#include "support/SysFaults.h"

namespace {

TEST(PlatformFaults, EachFaultThroughTheTypedEntry) {
  const std::string base = std::string(TESSALINE_TEST_SCRATCH) + "/sysfaults_typed";
  for (const SysFaultCase& c : SysFaultCases()) {
    EXPECT_EQ(RunSysFaultCase(base, c), "") << c.name;
  }
}

TEST(PlatformFaults, EachFailingFaultEndsTheHostsCall) {
  const std::string base = std::string(TESSALINE_TEST_SCRATCH) + "/sysfaults_fatal";
  for (const SysFaultCase& c : SysFaultCases()) {
    if (c.error.empty()) continue;
    const std::string folder = PrepareSysFaultFolder(base, c);
    hardening::ChildCall call;
    call.path = SysFaultInput(folder);
    call.prepare = [&c] { ArmSysFaults(c.faults); };
    const hardening::ChildOutcome outcome = hardening::RunInChild(call);
    EXPECT_EQ(outcome.signal, 0) << c.name;
    EXPECT_EQ(outcome.exitStatus, 1) << c.name;
    EXPECT_EQ(outcome.result, outcome.errors) << c.name;
    EXPECT_EQ(CheckSysFaultOutcome(base, c, folder, outcome.errors), "") << c.name;
  }
}

// The pictures of a call are flushed together: both lanes' pictures are stored, and their write-back
// started, before the first flush, so that the disk commits them at once.
TEST(PlatformFaults, EveryPictureIsStoredBeforeTheFirstFlush) {
  const std::string base = std::string(TESSALINE_TEST_SCRATCH) + "/sysfaults_order";
  const SysFaultCase clean = {"stored before flushed", {}, "", 2, false, false};
  const std::string folder = PrepareSysFaultFolder(base, clean);
  static int writesBefore, writeBacksBefore;
  writesBefore = writeBacksBefore = -1;
  ArmSysFaults({});
  iSysCalls.commitAndClose = [](int fd) {
    if (writesBefore < 0) {
      writesBefore = SysOpCalls(kSysWrite);
      writeBacksBefore = SysOpCalls(kSysWriteBack);
    }
    return kSysRealCalls.commitAndClose(fd);
  };
  const std::string text = DomainCall(folder);
  DisarmSysFaults();
  EXPECT_EQ(writesBefore, 2);
  EXPECT_EQ(writeBacksBefore, 2);
  EXPECT_EQ(CheckSysFaultOutcome(base, clean, folder, text), "");
}

}  // namespace
