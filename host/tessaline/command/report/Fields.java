// host/tessaline/command/report/Fields.java
//
// The fields of --fields: a regular expression (Java's syntax) with named groups, which must match
// the whole of each input's path relative to the folder it was found in, with "/" between folders.
// Each named group is a field: a column of summary.csv and a member of the JSON object's "fields", in
// the order the groups stand in the expression. JDK 17 gives no list of a pattern's group names, so
// they are read from the expression's text here, and the reading is checked against the compiled
// pattern's count of groups.

package tessaline.command.report;

import java.util.ArrayList;
import java.util.Collections;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.Objects;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/** The named groups of --fields, and what they take from a path. */
public final class Fields {
  /** The code of the warning that a path does not match the expression. */
  public static final String NOT_MATCHED = "FIELDS_NOT_MATCHED";

  /** No --fields: no field, and every path matches. */
  public static final Fields NONE = new Fields(null, null, List.of());

  private final String expression;
  private final Pattern pattern;
  private final List<String> names;

  private Fields(String expression, Pattern pattern, List<String> names) {
    this.expression = expression;
    this.pattern = pattern;
    this.names = names;
  }

  /**
   * The fields of expression. A bad expression is a {@link java.util.regex.PatternSyntaxException} with the expression's own
   * error; one whose groups cannot be told from its text (such as a group inside a comment of the
   * COMMENTS flag) an IllegalArgumentException that says so.
   */
  public static Fields of(String expression) {
    Pattern pattern = Pattern.compile(expression);
    List<String> names = groupNames(expression);
    int capturing = names.size() + unnamedGroups(expression);
    if (capturing != pattern.matcher("").groupCount()) {
      throw new IllegalArgumentException("cannot tell the named groups of " + expression
          + " from its text: it has " + pattern.matcher("").groupCount()
          + " capturing groups, the text shows " + capturing);
    }
    return new Fields(expression, pattern, List.copyOf(names));
  }

  /** The expression as given, or null for none. */
  public String expression() {
    return expression;
  }

  /** The names of the named groups, in the order they stand in the expression. */
  public List<String> names() {
    return names;
  }

  /**
   * What the fields take from a path: by name, in the groups' order, the text each group matched,
   * or null where it matched nothing or the path does not match.
   *
   * @param matched whether the expression matched the whole path (always true without --fields)
   * @param values the field values by name, in order
   */
  public record Values(boolean matched, Map<String, String> values) {
    /** Makes values that hold an unmodifiable copy of the map, in its order. */
    public Values {
      values = Collections.unmodifiableMap(new LinkedHashMap<>(values));
    }
  }

  /** Matches the whole of path, "/" between its folders, against the expression. */
  public Values match(String path) {
    Map<String, String> values = new LinkedHashMap<>();
    if (pattern == null) return new Values(true, values);
    Matcher matcher = pattern.matcher(path);
    boolean matched = matcher.matches();
    for (String name : names) values.put(name, matched ? matcher.group(name) : null);
    return new Values(matched, values);
  }

  /**
   * The names of the named groups "(?<name>...)" in the text of expression, in their order. A
   * backslash takes the next character as it is, "\Q" to "\E" is quoted text, and a character class
   * "[...]" (nested ones too, with a "]" first in a class taken as it is, as Java takes it) holds no
   * group; "(?<=" and "(?<!" are look-behinds, not groups.
   */
  static List<String> groupNames(String expression) {
    List<String> names = new ArrayList<>();
    scan(expression, names);
    return names;
  }

  // The capturing groups without a name: "(" not followed by "?".
  private static int unnamedGroups(String expression) {
    return scan(expression, null);
  }

  // Walks expression as groupNames tells; adds each group name to names (when not null) and returns
  // the number of unnamed capturing groups.
  private static int scan(String expression, List<String> names) {
    int unnamed = 0;
    int classDepth = 0;
    int n = expression.length();
    for (int k = 0; k < n; ++k) {
      char c = expression.charAt(k);
      if (c == '\\') {
        if (k + 1 < n && expression.charAt(k + 1) == 'Q') {
          int end = expression.indexOf("\\E", k + 2);
          k = end < 0 ? n : end + 1;
        } else {
          ++k;
        }
      } else if (c == '[') {
        ++classDepth;
        // "]" right after "[" or "[^" is a character of the class.
        if (k + 1 < n && expression.charAt(k + 1) == '^') ++k;
        if (k + 1 < n && expression.charAt(k + 1) == ']') ++k;
      } else if (c == ']' && classDepth > 0) {
        --classDepth;
      } else if (c == '(' && classDepth == 0) {
        if (k + 1 >= n || expression.charAt(k + 1) != '?') {
          ++unnamed;
        } else if (k + 3 < n && expression.charAt(k + 2) == '<'
                   && Character.isLetter(expression.charAt(k + 3))) {
          int end = expression.indexOf('>', k + 3);
          if (end > 0 && names != null) names.add(expression.substring(k + 3, end));
        }
      }
    }
    return unnamed;
  }

  @Override
  public boolean equals(Object other) {
    return other instanceof Fields f && Objects.equals(expression, f.expression);
  }

  @Override
  public int hashCode() {
    return Objects.hashCode(expression);
  }

  @Override
  public String toString() {
    return expression == null ? "no fields" : "fields of " + expression;
  }
}
