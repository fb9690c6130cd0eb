// tests/entry_typed/TessalineHook.cpp
//
// The one native that the hooked test library (TessalineInterfaceHooked) has beyond the real one's
// entry points: TessalineHook.failAllocations, which sets the allocation hook of the canvas.
#include <jni.h>

#include "graphics/Canvas.h"
#include "platform/Platform.h"

// The native side of TessalineHook.failAllocations(int): the next count allocations of a canvas, the
// font or a picture's staging buffer fail. Taken under the call lock, so that no call is under way.
extern "C" JNIEXPORT void JNICALL Java_TessalineHook_failAllocations(JNIEnv*, jclass, jint count) {
  SysLock();
  _GraphicFailAllocations = count;
  SysUnlock();
}
