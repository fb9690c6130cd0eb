// tests/entry_typed/TessalineHook.java
//
// The test hook of the hooked library (TessalineInterfaceHooked, built by tests/entry_typed.cmake and
// never shipped): the real library's entry points and the natives of its test hooks. The library is loaded as the
// host class Tessaline loads it, from the file the system property tessaline.library names.

public final class TessalineHook {
  static {
    try {
      Class.forName("Tessaline", true, TessalineHook.class.getClassLoader());
    } catch (ClassNotFoundException e) {
      throw new ExceptionInInitializerError(e);
    }
  }

  private TessalineHook() {}

  // Makes the library's next count allocations of a canvas, the font or a picture's staging buffer
  // fail as if memory had run out.
  static native void failAllocations(int count);

  // Starts counting the JNI global and weak global references the library makes and deletes;
  // returns false when the JVM cannot count them.
  static native boolean countReferences();

  // The library's allocations (malloc, calloc, realloc, and the C++ runtime's through them) not yet
  // freed.
  static native long liveAllocations();

  // The JNI global and weak global references the library holds, made since countReferences().
  static native long globalReferences();
}
