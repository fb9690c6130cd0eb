// host/tessaline/json/Json.java
//
// A small writer of JSON text: objects, arrays, strings, numbers, booleans and null, written in the
// order the caller gives them, on one line. Enough for the command's output; it parses nothing.

package tessaline.json;

/** Writes one JSON value, on one line, into a text. */
public final class Json {
  private final StringBuilder text = new StringBuilder();
  // Whether the innermost open object or array has a member yet (a bit per depth, lowest innermost),
  // and whether a key was just written, so that its value takes no comma.
  private long hasMember;
  private int depth;
  private boolean afterKey;

  /** Opens an object, as a value. */
  public Json beginObject() {
    value("{");
    open();
    return this;
  }

  /** Closes the innermost object. */
  public Json endObject() {
    close();
    text.append('}');
    return this;
  }

  /** Opens an array, as a value. */
  public Json beginArray() {
    value("[");
    open();
    return this;
  }

  /** Closes the innermost array. */
  public Json endArray() {
    close();
    text.append(']');
    return this;
  }

  /** Writes the key of the next member of the innermost object. */
  public Json key(String key) {
    separate();
    quote(key);
    text.append(':');
    afterKey = true;
    return this;
  }

  /** Writes a string value, or null. */
  public Json string(String value) {
    if (value == null) return nullValue();
    separate();
    quote(value);
    return this;
  }

  /** Writes a number. */
  public Json number(long value) {
    return value(Long.toString(value));
  }

  /** Writes true or false. */
  public Json bool(boolean value) {
    return value(value ? "true" : "false");
  }

  /** Writes null. */
  public Json nullValue() {
    return value("null");
  }

  /** Returns the text written so far. */
  @Override
  public String toString() {
    return text.toString();
  }

  private Json value(String literal) {
    separate();
    text.append(literal);
    return this;
  }

  // A comma before every member but the first of its object or array; none after a key.
  private void separate() {
    if (afterKey) {
      afterKey = false;
      return;
    }
    if (depth > 0) {
      if ((hasMember & 1) != 0) text.append(',');
      hasMember |= 1;
    }
  }

  private void open() {
    hasMember <<= 1;
    ++depth;
  }

  private void close() {
    hasMember >>>= 1;
    --depth;
  }

  // Writes value as a JSON string: quotes, backslashes and control characters escaped, everything
  // else as it is (the output is UTF-8).
  private void quote(String value) {
    text.append('"');
    for (int k = 0; k < value.length(); ++k) {
      char c = value.charAt(k);
      switch (c) {
        case '"' -> text.append("\\\"");
        case '\\' -> text.append("\\\\");
        case '\n' -> text.append("\\n");
        case '\r' -> text.append("\\r");
        case '\t' -> text.append("\\t");
        default -> {
          if (c < 0x20 || c == 0x2028 || c == 0x2029 || Character.isSurrogate(c)
                              && !validSurrogate(value, k)) {
            text.append(String.format("\\u%04x", (int) c));
          } else {
            text.append(c);
          }
        }
      }
    }
    text.append('"');
  }

  // Whether the surrogate at k is one half of a pair.
  private static boolean validSurrogate(String value, int k) {
    char c = value.charAt(k);
    if (Character.isHighSurrogate(c)) {
      return k + 1 < value.length() && Character.isLowSurrogate(value.charAt(k + 1));
    }
    return k > 0 && Character.isHighSurrogate(value.charAt(k - 1));
  }
}
