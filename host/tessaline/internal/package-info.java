// host/tessaline/internal/package-info.java
//
// What the typed API shares with the command without making it public: a path's own bytes, and the
// analysis that refuses a picture. The module does not export it.

/** The typed API's parts that the command uses and nobody else. */
package tessaline.internal;
