// tests/support/SysFaults.cpp
//
// The fault functions put into the platform layer's table, the fault table, and the run and the checks
// of one case (SysFaults.h).
#include "SysFaults.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "FakeJni.h"
#include "LanePictureCheck.h"
#include "entry/Answer.h"
#include "graphics/BmpWriter.h"
#include "graphics/Canvas.h"
#include "graphics/Font.h"
#include "input/FileDate.h"
#include "platform/Platform.h"
#include "platform/Result.h"

namespace {

namespace fs = std::filesystem;

constexpr int kInputLanes = 2;  // lanes of the input, each drawn
constexpr int kLaneErrors = 2;  // the plot mode of every call
const char* const kOlder = "an older picture";
const char* const kReferenceName = "reference";

// ---- The fault functions. ----

int iCalls[kSysOps];
std::vector<SysFault> iFaults;

// Counts a call of op and says whether it fails, with the fault's kind in *kind.
bool fFails(SysOp op, SysFaultKind* kind = nullptr) {
  const int call = ++iCalls[op];
  for (const SysFault& fault : iFaults) {
    if (fault.op == op && call >= fault.first && (fault.last == 0 || call <= fault.last)) {
      if (kind != nullptr) *kind = fault.kind;
      return true;
    }
  }
  return false;
}

std::FILE* fFaultOpen(const char* path) {
  return fFails(kSysOpen) ? nullptr : kSysRealCalls.openInput(path);
}

long long fFaultRead(std::FILE* stream, char* bytes, std::size_t size) {
  return fFails(kSysRead) ? -1 : kSysRealCalls.readBlock(stream, bytes, size);
}

bool fFaultStat(const char* path, std::int64_t* seconds) {
  return !fFails(kSysStat) && kSysRealCalls.modTime(path, seconds);
}

bool fFaultLocalTime(std::int64_t seconds, std::tm* local) {
  return !fFails(kSysLocalTime) && kSysRealCalls.localTime(seconds, local);
}

int fFaultCreate(const char* path, bool* taken) {
  SysFaultKind kind;
  if (!fFails(kSysCreate, &kind)) return kSysRealCalls.createNew(path, taken);
  *taken = kind == kFaultTaken;
  return -1;
}

long long fFaultWrite(int fd, const unsigned char* bytes, std::size_t size) {
  SysFaultKind kind;
  if (!fFails(kSysWrite, &kind)) return kSysRealCalls.writeSome(fd, bytes, size);
  if (kind == kFaultNothing) return 0;
  if (kind == kFaultHalf) return kSysRealCalls.writeSome(fd, bytes, size > 1 ? size / 2 : size);
  return -1;
}

void fFaultWriteBack(int fd) {
  fFails(kSysWriteBack);
  kSysRealCalls.startWriteBack(fd);
}

// The descriptor is closed whatever the outcome, as the real function closes it.
int fFaultFlush(int fd) {
  const int committed = kSysRealCalls.commitAndClose(fd);
  return fFails(kSysFlush) ? -1 : committed;
}

int fFaultRename(const char* from, const char* to) {
  return fFails(kSysRename) ? -1 : kSysRealCalls.replace(from, to);
}

int fFaultRemove(const char* path) { return fFails(kSysRemove) ? -1 : kSysRealCalls.remove(path); }

bool fFaultRandom(unsigned char* bytes, std::size_t size) {
  return !fFails(kSysRandom) && kSysRealCalls.randomBytes(bytes, size);
}

// ---- Files. ----

// The bytes of the file at path; empty when it cannot be read.
std::string fRead(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void fWrite(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Lanes 0 and 1 over CM and C1 0..7 in one C2 plane, each with a disc of zeros: pictures of 120 x 320.
std::string fInputText() {
  std::string text = "cm,c1,c2,LnErs0,LnErs1\n";
  for (int cm = 0; cm < 8; ++cm) {
    for (int c1 = 0; c1 < 8; ++c1) {
      const int value = (cm - 4) * (cm - 4) + (c1 - 3) * (c1 - 3) < 5 ? 0 : cm * c1 + 1;
      text += std::to_string(cm) + "," + std::to_string(c1) + ",0," + std::to_string(value) + "," +
              std::to_string(value * 3) + "\n";
    }
  }
  return text;
}

std::string fPicture(const std::string& folder, int lane) {
  return folder + "/in_lnerr_Lane" + std::to_string(lane) + ".bmp";
}

// "" when bytes are a complete picture (a BMP header whose size field is their length and equals 1078
// plus the width times the height), else what is wrong with them.
std::string fPictureFault(const std::string& bytes) {
  if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return "no BMP header";
  auto field = [&bytes](int at) {
    std::uint32_t value = 0;
    for (int k = 3; k >= 0; --k) value = value << 8 | static_cast<unsigned char>(bytes[at + k]);
    return static_cast<std::uint64_t>(value);
  };
  if (field(2) != bytes.size()) return "size field differs from the length";
  if (field(18) * field(22) + 1078 != bytes.size()) return "length is not 1078 + width x height";
  return "";
}

// Replaces every "@" of text by folder.
std::string fInFolder(std::string text, const std::string& folder) {
  for (std::size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, folder);
  return text;
}

// ---- Calls. ----

// One typed call on the folder's input; *text gets the string it returned.
void fTypedCall(const std::string& folder, std::string* text) {
  fakejni::Env env;
  const std::string path = SysFaultInput(folder);
  fakejni::FakeByteArray input(path);
  // The pictures beside the input: its path without ".txt".
  fakejni::FakeByteArray stem(path.substr(0, path.size() - 4));
  fakejni::FakeIntArray answer(kAnswerInts);
  answer.ints[0] = kAnswerLayout;  // the layout and the length, as the typed API writes them
  answer.ints[1] = kAnswerInts;
  *text = fakejni::text(Java_tessaline_NativeAnalysis_run(env.get(), nullptr, input.get(), stem.get(),
                                                           1, 0, 2, kLaneErrors, answer.get()));
}

// What a call without faults gives: its result text ("@" for its folder) and its pictures; made once,
// by the first case run in the process.
struct Reference {
  std::string text;
  std::string pictures[kInputLanes];
  fs::file_time_type inputTime;
};

const Reference& fReference(const std::string& base) {
  static const Reference reference = [&base] {
    Reference r;
    const std::string folder = base + "/" + kReferenceName;
    fs::remove_all(folder);
    fs::create_directories(folder);
    fWrite(SysFaultInput(folder), fInputText());
    r.inputTime = fs::last_write_time(SysFaultInput(folder));
    std::string text;
    fTypedCall(folder, &text);
    r.text = text;
    for (std::size_t at; (at = r.text.find(folder)) != std::string::npos;) r.text.replace(at, folder.size(), "@");
    for (int lane = 0; lane < kInputLanes; ++lane) r.pictures[lane] = fRead(fPicture(folder, lane));
    return r;
  }();
  return reference;
}

// The files the case must leave in folder, a temporary file aside.
std::set<std::string> fExpectedEntries() {
  std::set<std::string> names = {"in.txt"};
  for (int lane = 0; lane < kInputLanes; ++lane) names.insert("in_lnerr_Lane" + std::to_string(lane) + ".bmp");
  return names;
}

// Whether name is that of a temporary file of the picture writer.
bool fIsTemporary(const std::string& name) {
  return name.rfind(".tessaline-", 0) == 0 && name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0;
}

// What of a call is still held: the input file, the staging buffer, errors raised, and after a failed
// call the canvas and the font.
std::string fHeld(bool failed) {
  std::string held;
  if (pInFile != nullptr) held += " the input file";
  if (_Graphic_picbase != nullptr || _Graphic_picout != nullptr) held += " a staging buffer";
  if (iRaiseErrors != 0) held += " errors still raised";
  if (failed && (_GraphicDisplay != nullptr || GRAPHIC_MAX_ROW != 0 || GRAPHIC_MAX_COL != 0))
    held += " a canvas";
  if (failed && _GraphicFontMem != nullptr) held += " the font";
  return held.empty() ? "" : "still held:" + held + "\n";
}

}  // namespace

void ArmSysFaults(const std::vector<SysFault>& faults) {
  iFaults = faults;
  for (int& calls : iCalls) calls = 0;
  iSysCalls.openInput = &fFaultOpen;
  iSysCalls.readBlock = &fFaultRead;
  iSysCalls.modTime = &fFaultStat;
  iSysCalls.localTime = &fFaultLocalTime;
  iSysCalls.createNew = &fFaultCreate;
  iSysCalls.writeSome = &fFaultWrite;
  iSysCalls.startWriteBack = &fFaultWriteBack;
  iSysCalls.commitAndClose = &fFaultFlush;
  iSysCalls.replace = &fFaultRename;
  iSysCalls.remove = &fFaultRemove;
  iSysCalls.randomBytes = &fFaultRandom;
}

void DisarmSysFaults() {
  iSysCalls = kSysRealCalls;
  iFaults.clear();
}

int SysOpCalls(SysOp op) { return iCalls[op]; }

const std::vector<SysFaultCase>& SysFaultCases() {
  const std::string openOutput = "ERROR: Cannot open output file: @/in_lnerr_Lane0.bmp\n";
  const std::string write = "ERROR: Write error: \n";
  static const std::vector<SysFaultCase> cases = {
      {"open fails", {{kSysOpen, 1, 1, kFaultFail}},
       "ERROR: Unable to open Eye Monitor file: @/in.txt\n", 0, false, false},
      {"first read fails", {{kSysRead, 1, 1, kFaultFail}}, "ERROR: Read error: @/in.txt\n", 0, false,
       false},
      // The first block held the whole file: the read that would find its end fails.
      {"read after the first block fails", {{kSysRead, 2, 2, kFaultFail}},
       "ERROR: Read error: @/in.txt\n", 0, false, false},
      {"stat fails", {{kSysStat, 1, 0, kFaultFail}}, "", kInputLanes, false, true},
      {"local time fails", {{kSysLocalTime, 1, 0, kFaultFail}}, "", kInputLanes, false, true},
      {"create fails", {{kSysCreate, 1, 1, kFaultFail}}, openOutput, 0, false, false},
      {"create finds the name taken once", {{kSysCreate, 1, 1, kFaultTaken}}, "", kInputLanes, false, false},
      {"create finds every name taken", {{kSysCreate, 1, 0, kFaultTaken}}, openOutput, 0, false, false},
      {"write fails", {{kSysWrite, 1, 1, kFaultFail}}, write, 0, false, false},
      {"write stores nothing", {{kSysWrite, 1, 1, kFaultNothing}}, write, 0, false, false},
      {"every write stores half", {{kSysWrite, 1, 0, kFaultHalf}}, "", kInputLanes, false, false},
      // Lane 0's picture goes out in one write; lane 1's fails, and lane 0's new picture stays.
      {"second picture's write fails", {{kSysWrite, 2, 2, kFaultFail}}, write, 1, false, false},
      {"flush fails", {{kSysFlush, 1, 1, kFaultFail}}, write, 0, false, false},
      {"rename fails", {{kSysRename, 1, 1, kFaultFail}}, openOutput, 0, false, false},
      // Both pictures are stored before either is flushed; lane 0's is in place before lane 1's fails.
      {"second picture's flush fails", {{kSysFlush, 2, 2, kFaultFail}}, write, 1, false, false},
      {"second picture's rename fails", {{kSysRename, 2, 2, kFaultFail}},
       "ERROR: Cannot open output file: @/in_lnerr_Lane1.bmp\n", 1, false, false},
      // The temporary file cannot be taken away: it stays, the error is still the write's.
      {"remove fails after a failed write", {{kSysWrite, 1, 1, kFaultFail}, {kSysRemove, 1, 1, kFaultFail}},
       write, 0, true, false},
      {"remove fails after a failed rename",
       {{kSysRename, 1, 1, kFaultFail}, {kSysRemove, 1, 1, kFaultFail}}, openOutput, 0, true, false},
      {"random bytes fail", {{kSysRandom, 1, 1, kFaultFail}}, openOutput, 0, false, false},
  };
  return cases;
}

std::string SysFaultInput(const std::string& folder) { return folder + "/in.txt"; }

std::string SysFaultFolder(const std::string& base, const SysFaultCase& c) {
  std::string name = c.name;
  for (char& letter : name) {
    if (letter == ' ' || letter == '\'') letter = '_';
  }
  return base + "/" + name;
}

std::string PrepareSysFaultFolder(const std::string& base, const SysFaultCase& c) {
  const Reference& reference = fReference(base);
  const std::string folder = SysFaultFolder(base, c);
  fs::remove_all(folder);
  fs::create_directories(folder);
  fWrite(SysFaultInput(folder), fInputText());
  fs::last_write_time(SysFaultInput(folder), reference.inputTime);
  for (int lane = 0; lane < kInputLanes; ++lane) fWrite(fPicture(folder, lane), kOlder);
  return folder;
}

std::string CheckSysFaultOutcome(const std::string& base, const SysFaultCase& c,
                                 const std::string& folder, const std::string& errorText) {
  const Reference& reference = fReference(base);
  std::string wrong;
  const std::string want = c.error.empty() ? reference.text : c.error;
  if (errorText != fInFolder(want, folder)) {
    wrong += "the call ended in \"" + errorText + "\", not \"" + fInFolder(want, folder) + "\"\n";
  }

  std::set<std::string> entries;
  int temporaries = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (fIsTemporary(name) && c.temporaryLeft && temporaries++ == 0) continue;
    entries.insert(name);
  }
  if (entries != fExpectedEntries()) {
    wrong += "the folder holds";
    for (const std::string& name : entries) wrong += " " + name;
    wrong += "\n";
  }
  if (c.temporaryLeft && temporaries != 1) wrong += "no temporary file stays\n";

  for (int lane = 0; lane < kInputLanes; ++lane) {
    const std::string picture = fRead(fPicture(folder, lane));
    const std::string lanePrefix = "lane " + std::to_string(lane) + "'s picture ";
    if (lane >= c.newPictures) {
      if (picture != kOlder) wrong += lanePrefix + "is not the older one\n";
      continue;
    }
    const std::string fault = fPictureFault(picture);
    if (!fault.empty()) wrong += lanePrefix + "is not complete: " + fault + "\n";
    if ((picture == reference.pictures[lane]) == c.undated) {
      wrong += lanePrefix + (c.undated ? "still has its date\n" : "differs from a call without faults\n");
    }
  }
  if (fRead(SysFaultInput(folder)) != fInputText()) wrong += "the input changed\n";
  return wrong;
}

std::string RunSysFaultCase(const std::string& base, const SysFaultCase& c) {
  const std::string folder = PrepareSysFaultFolder(base, c);
  std::string text;
  ArmSysFaults(c.faults);
  fTypedCall(folder, &text);
  const bool failed = !c.error.empty();
  std::string wrong = fHeld(failed);
  // Without a date the caption reads "-- Lane k": the model of the pictures, painted with the faults
  // still in place, reads the same empty date texts as the call did.
  const bool succeeded = std::string(returnMessage).rfind("ERROR: ", 0) != 0;
  if (!failed && c.undated && succeeded) {
    char month[kDateTextBytes], day[kDateTextBytes], year[kDateTextBytes];
    GetFileDate(month, day, year, SysFaultInput(folder).c_str());
    if (month[0] != '\0' || day[0] != '\0' || year[0] != '\0') {
      wrong += std::string("the file still has a date: ") + year + "-" + month + "-" + day + "\n";
    }
    if (const char* model = ModelCheckPictures((folder + "/in").c_str(), "in",
                                               SysFaultInput(folder).c_str(), 1, 0, 2, kLaneErrors)) {
      wrong += std::string(model) + "\n";
    }
  }
  DisarmSysFaults();
  for (const SysFault& fault : c.faults) {
    if (SysOpCalls(fault.op) < fault.first) {
      wrong += "operation " + std::to_string(fault.op) + " was called " +
               std::to_string(SysOpCalls(fault.op)) + " times, the fault is at call " +
               std::to_string(fault.first) + "\n";
    }
  }
  const std::string ended = failed ? std::string(returnMessage) : text;
  if (failed) {
    // The typed call returns the error's detail: the text after the message, without the line feed.
    const std::size_t from = c.error.find(": ", 7);
    const std::string detail = fInFolder(c.error.substr(from + 2, c.error.size() - from - 3), folder);
    if (text != detail) wrong += "the typed call returned \"" + text + "\", not \"" + detail + "\"\n";
  }
  wrong += CheckSysFaultOutcome(base, c, folder, ended);

  // Without the faults, the same call gives what a call without faults gives.
  fTypedCall(folder, &text);
  const Reference& reference = fReference(base);
  if (text != fInFolder(reference.text, folder)) wrong += "the next call returned \"" + text + "\"\n";
  for (int lane = 0; lane < kInputLanes; ++lane) {
    if (fRead(fPicture(folder, lane)) != reference.pictures[lane])
      wrong += "the next call's picture of lane " + std::to_string(lane) + " differs\n";
  }
  return wrong;
}

std::string DomainCall(const std::string& folder) {
  fakejni::Env env;
  fakejni::FakeString input(SysFaultInput(folder));
  fakejni::FakeString second("");
  return fakejni::text(
      Java_Tessaline_domain(env.get(), nullptr, 1, input.get(), second.get(), 1, 0, 2, kLaneErrors));
}
