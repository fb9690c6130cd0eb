// tests/entry_jvm/TessalineThreads.java
//
// Calls Tessaline.domain from several threads at once, the way a worker pool would. First each file is
// analysed alone, one call after another, and its result text and pictures are kept; then THREADS
// threads make ROUNDS rounds of calls, all threads starting each round together, thread t calling
// file (t + round) % FILES. Every result text must equal the file's result alone, and once all calls
// are made every picture must hold the bytes it held alone. The files share one header, so what one
// call leaves behind changes nothing for the next.
//
//   java TessalineThreads THREADS ROUNDS FILE...     prints "passed: N calls" or the first mismatch

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.concurrent.CyclicBarrier;

public class TessalineThreads {
  public static void main(String[] args) throws Exception {
    int threads = Integer.parseInt(args[0]);
    int rounds = Integer.parseInt(args[1]);
    String[] files = Arrays.copyOfRange(args, 2, args.length);

    String[] alone = new String[files.length];
    List<List<byte[]>> alonePictures = new ArrayList<>();
    for (int f = 0; f < files.length; ++f) {
      alone[f] = call(files[f]);
      alonePictures.add(pictures(files[f]));
    }

    String[][] got = new String[threads][rounds];
    Throwable[] failure = new Throwable[1];
    CyclicBarrier start = new CyclicBarrier(threads);
    List<Thread> workers = new ArrayList<>();
    for (int t = 0; t < threads; ++t) {
      final int thread = t;
      Thread worker = new Thread(() -> {
        try {
          for (int r = 0; r < rounds; ++r) {
            start.await();
            got[thread][r] = call(files[(thread + r) % files.length]);
          }
        } catch (Throwable e) {
          synchronized (failure) {
            failure[0] = e;
          }
        }
      });
      workers.add(worker);
      worker.start();
    }
    for (Thread worker : workers) worker.join();
    if (failure[0] != null) throw new RuntimeException(failure[0]);

    for (int t = 0; t < threads; ++t) {
      for (int r = 0; r < rounds; ++r) {
        String expected = alone[(t + r) % files.length];
        if (!expected.equals(got[t][r])) {
          fail("thread " + t + ", round " + r + ": expected " + expected + " got " + got[t][r]);
        }
      }
    }
    for (int f = 0; f < files.length; ++f) {
      List<byte[]> now = pictures(files[f]);
      for (int lane = 0; lane < now.size(); ++lane) {
        if (!Arrays.equals(now.get(lane), alonePictures.get(f).get(lane))) {
          fail(files[f] + ", lane " + lane + ": the picture differs from the one written alone");
        }
      }
    }
    System.out.print("passed: " + (threads * rounds) + " calls\n");
  }

  // One call in lane-error mode with the usual selectors.
  private static String call(String file) {
    return Tessaline.domain(1, file, "", 1, 0, 2, 2);
  }

  // The bytes of the four lane pictures of file (null for a lane without one).
  private static List<byte[]> pictures(String file) throws IOException {
    String stem = file.endsWith(".txt") ? file.substring(0, file.length() - 4) : file;
    List<byte[]> pictures = new ArrayList<>();
    for (int lane = 0; lane < 4; ++lane) {
      Path path = Path.of(stem + "_lnerr_Lane" + lane + ".bmp");
      pictures.add(Files.exists(path) ? Files.readAllBytes(path) : null);
    }
    return pictures;
  }

  private static void fail(String message) {
    System.out.print("FAILED: " + message + "\n");
    System.exit(3);
  }
}
