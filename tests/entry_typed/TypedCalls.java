// tests/entry_typed/TypedCalls.java
//
// Makes calls of Tessaline.domain and of the typed API, EyeMonitor.analyse, in one virtual machine and
// prints what each gave, for tests/entry_typed/check.py to compare with the same call in a fresh one.
//
//   TypedCalls calls CALL...
//       Each CALL is "ENTRY|PATH|COL|ROW|BLOCK|MODE[|FAIL[|EXHAUST]]": ENTRY domain or typed, the axis
//       selectors and the plot mode as numbers, FAIL the number of allocations of the library to fail
//       first (the test hook of the hooked library, TessalineHook), and EXHAUST 1 to open files until
//       the process may open no more, for the call, and close them after it. Each call runs on a thread of its own,
//       one after another. Prints, per call, a line "=== call N" and one JSON object: "result" (the
//       text of Tessaline.domain), "analysis" (the typed Analysis, every record by its components),
//       "exception" (an AnalysisException: error, detail, pictures) or "thrown" (any other
//       exception); and "pictures", the SHA-256 of each of the input's four lane pictures of the mode
//       that are files after the call.
//   TypedCalls loop CALLS CHECKPOINT GOOD FAILING...
//       Makes CALLS calls, a failing one (FAILING, in turn) and the good call GOOD alternately, each a
//       typed CALL as above. Every good call must give the analysis and pictures of the first, every
//       failing call the exception of the first of its kind. Prints the library's live allocations,
//       its JNI global references and the open file descriptors after call CHECKPOINT and after the
//       last call.
//
// Everything is printed in UTF-8, whatever the platform's default.

import java.io.FileDescriptor;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.PrintStream;
import java.lang.reflect.RecordComponent;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.security.MessageDigest;
import java.security.NoSuchAlgorithmException;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HexFormat;
import java.util.List;
import java.util.Map;
import java.util.Optional;
import java.util.OptionalInt;
import java.util.TreeMap;
import java.util.stream.Stream;
import tessaline.Analysis;
import tessaline.AnalysisException;
import tessaline.Axis;
import tessaline.EyeMonitor;
import tessaline.PlotMode;

public class TypedCalls {
  private static final String[] TAGS = {"att", "boost", "lnerr"};

  public static void main(String[] args) throws Exception {
    PrintStream out = new PrintStream(new FileOutputStream(FileDescriptor.out), true,
                                      StandardCharsets.UTF_8);
    if (args.length > 0 && args[0].equals("calls")) {
      for (int i = 1; i < args.length; ++i) {
        out.print("=== call " + i + "\n" + onThreadOfItsOwn(Call.parse(args[i])).json() + "\n");
      }
    } else if (args.length >= 5 && args[0].equals("loop")) {
      loop(out, Integer.parseInt(args[1]), Integer.parseInt(args[2]), Call.parse(args[3]),
           Arrays.stream(args, 4, args.length).map(Call::parse).toList());
    } else {
      System.err.println("usage: TypedCalls calls CALL... | loop CALLS CHECKPOINT GOOD FAILING...");
      System.exit(2);
    }
  }

  // One call as the command line gives it.
  record Call(String entry, String path, int column, int row, int block, int mode, int fail,
              boolean exhaust) {
    static Call parse(String text) {
      String[] f = text.split("\\|", -1);
      return new Call(f[0], f[1], Integer.parseInt(f[2]), Integer.parseInt(f[3]),
                      Integer.parseInt(f[4]), Integer.parseInt(f[5]),
                      f.length > 6 ? Integer.parseInt(f[6]) : 0, f.length > 7 && f[7].equals("1"));
    }

    // The input's lane pictures of the call's mode, lane 0 first.
    List<Path> lanePictures() {
      String stem = path.endsWith(".txt") ? path.substring(0, path.length() - 4) : path;
      List<Path> pictures = new ArrayList<>();
      for (int lane = 0; lane < 4; ++lane) {
        pictures.add(Path.of(stem + "_" + TAGS[mode] + "_Lane" + lane + ".bmp"));
      }
      return pictures;
    }
  }

  // What one call gave: its value as JSON, and the bytes of the lane pictures that exist after it.
  record Outcome(String json, Map<Path, byte[]> pictures) {}

  static Outcome outcome(Call call) throws IOException {
    if (call.fail() > 0) TessalineHook.failAllocations(call.fail());
    List<java.io.FileInputStream> held = new ArrayList<>();
    try {
      if (call.exhaust()) {
        // Twice: a descriptor the virtual machine itself held for a moment the first time is taken
        // the second time, and while none is left it can take no other.
        for (int round = 0; round < 2; ++round) {
          try {
            while (true) held.add(new java.io.FileInputStream(call.path()));
          } catch (IOException noneLeft) {
            // every descriptor is taken
          }
          try {
            Thread.sleep(20);
          } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
          }
        }
      }
      return outcomeOf(call);
    } finally {
      for (java.io.FileInputStream stream : held) stream.close();
    }
  }

  static Outcome outcomeOf(Call call) throws IOException {
    String value;
    if (call.entry().equals("domain")) {
      value = "\"result\": " + Json.of(Tessaline.domain(1, call.path(), "", call.column(), call.row(),
                                                        call.block(), call.mode()));
    } else {
      Axis[] axes = Axis.values();
      try {
        Analysis analysis = EyeMonitor.analyse(Path.of(call.path()), PlotMode.values()[call.mode()],
                                               axes[call.column()], axes[call.row()],
                                               axes[call.block()]);
        value = "\"analysis\": " + Json.of(analysis);
      } catch (AnalysisException e) {
        value = "\"exception\": {\"error\": " + Json.of(e.error()) + ", \"detail\": "
                + Json.of(e.detail()) + ", \"pictures\": " + Json.of(e.pictures()) + "}";
      } catch (IOException | RuntimeException e) {
        value = "\"thrown\": " + Json.of(e.getClass().getName() + ": " + e.getMessage());
      }
    }
    Map<Path, byte[]> pictures = new TreeMap<>();
    for (Path picture : call.lanePictures()) {
      if (Files.isRegularFile(picture)) pictures.put(picture, Files.readAllBytes(picture));
    }
    StringBuilder digests = new StringBuilder();
    pictures.forEach((path, bytes) -> digests.append(digests.length() == 0 ? "" : ", ")
                     .append(Json.of(path.toString())).append(": ").append(Json.of(sha256(bytes))));
    return new Outcome("{" + value + ", \"pictures\": {" + digests + "}}", pictures);
  }

  // Makes the call on a thread of its own, as a long-running application may make each call.
  static Outcome onThreadOfItsOwn(Call call) throws Exception {
    Outcome[] outcome = new Outcome[1];
    Exception[] failure = new Exception[1];
    Thread thread = new Thread(() -> {
      try {
        outcome[0] = outcome(call);
      } catch (IOException e) {
        failure[0] = e;
      }
    });
    thread.start();
    thread.join();
    if (failure[0] != null) throw failure[0];
    return outcome[0];
  }

  // The alternating calls of the leak check.
  static void loop(PrintStream out, int calls, int checkpoint, Call good, List<Call> failing)
      throws IOException {
    Outcome firstGood = null;
    Map<Integer, String> firstFailure = new TreeMap<>();
    long allocationsAtCheckpoint = -1, referencesAtCheckpoint = -1, descriptorsAtCheckpoint = -1;
    if (!TessalineHook.countReferences()) fail("the JVM cannot count JNI global references");
    for (int call = 1; call <= calls; ++call) {
      boolean fails = call % 2 == 1;
      int kind = (call / 2) % failing.size();
      Outcome outcome = outcome(fails ? failing.get(kind) : good);
      if (fails) {
        String first = firstFailure.putIfAbsent(kind, outcome.json());
        if (first != null && !first.equals(outcome.json())) {
          fail("call " + call + " gave\n" + outcome.json() + "\nthe first of its kind\n" + first);
        }
        if (!outcome.json().contains("\"exception\"")) fail("call " + call + ": " + outcome.json());
      } else if (firstGood == null) {
        firstGood = outcome;
        out.println("first good call: " + outcome.json());
      } else if (!outcome.json().equals(firstGood.json()) || !samePictures(outcome, firstGood)) {
        fail("call " + call + " gave\n" + outcome.json() + "\nthe first good call\n"
             + firstGood.json());
      }
      if (call == checkpoint) {
        allocationsAtCheckpoint = TessalineHook.liveAllocations();
        referencesAtCheckpoint = TessalineHook.globalReferences();
        descriptorsAtCheckpoint = openDescriptors();
      }
    }
    for (Map.Entry<Integer, String> first : firstFailure.entrySet()) {
      out.println("failing call " + first.getKey() + ": " + first.getValue());
    }
    out.println("live allocations: " + allocationsAtCheckpoint + " after call " + checkpoint + ", "
                + TessalineHook.liveAllocations() + " after call " + calls);
    out.println("JNI global references: " + referencesAtCheckpoint + " after call " + checkpoint
                + ", " + TessalineHook.globalReferences() + " after call " + calls);
    out.println("open file descriptors: " + descriptorsAtCheckpoint + " after call " + checkpoint
                + ", " + openDescriptors() + " after call " + calls);
  }

  static boolean samePictures(Outcome a, Outcome b) {
    if (!a.pictures().keySet().equals(b.pictures().keySet())) return false;
    for (Path path : a.pictures().keySet()) {
      if (!Arrays.equals(a.pictures().get(path), b.pictures().get(path))) return false;
    }
    return true;
  }

  // The process's open file descriptors, less the one that lists them.
  static long openDescriptors() throws IOException {
    try (Stream<Path> entries = Files.list(Path.of("/proc/self/fd"))) {
      return entries.count() - 1;
    }
  }

  static String sha256(byte[] bytes) {
    try {
      return HexFormat.of().formatHex(MessageDigest.getInstance("SHA-256").digest(bytes));
    } catch (NoSuchAlgorithmException e) {
      throw new IllegalStateException(e);
    }
  }

  static void fail(String message) {
    System.err.println("TypedCalls: " + message);
    System.exit(1);
  }

  // Values as JSON: a record as an object of its components by name, an absent Optional as null,
  // a list as an array, a map as an object, a path or a string as a string, an enum by its name.
  static final class Json {
    static String of(Object value) {
      StringBuilder text = new StringBuilder();
      write(text, value);
      return text.toString();
    }

    private static void write(StringBuilder text, Object value) {
      if (value == null) {
        text.append("null");
      } else if (value instanceof Optional<?> optional) {
        write(text, optional.orElse(null));
      } else if (value instanceof OptionalInt optional) {
        write(text, optional.isPresent() ? optional.getAsInt() : null);
      } else if (value instanceof Number || value instanceof Boolean) {
        text.append(value);
      } else if (value instanceof Enum<?> constant) {
        write(text, constant.name());
      } else if (value instanceof List<?> list) {
        text.append('[');
        for (int k = 0; k < list.size(); ++k) {
          if (k > 0) text.append(", ");
          write(text, list.get(k));
        }
        text.append(']');
      } else if (value instanceof Map<?, ?> map) {
        text.append('{');
        boolean first = true;
        for (Map.Entry<?, ?> entry : map.entrySet()) {
          if (!first) text.append(", ");
          first = false;
          write(text, entry.getKey().toString());
          text.append(": ");
          write(text, entry.getValue());
        }
        text.append('}');
      } else if (value.getClass().isRecord()) {
        text.append('{');
        RecordComponent[] components = value.getClass().getRecordComponents();
        for (int k = 0; k < components.length; ++k) {
          if (k > 0) text.append(", ");
          write(text, components[k].getName());
          text.append(": ");
          try {
            write(text, components[k].getAccessor().invoke(value));
          } catch (ReflectiveOperationException e) {
            throw new IllegalStateException(e);
          }
        }
        text.append('}');
      } else {
        text.append('"');
        for (char c : value.toString().toCharArray()) {
          if (c == '"' || c == '\\') {
            text.append('\\').append(c);
          } else if (c < 0x20 || c > 0x7E) {
            text.append(String.format("\\u%04x", (int) c));
          } else {
            text.append(c);
          }
        }
        text.append('"');
      }
    }
  }
}
