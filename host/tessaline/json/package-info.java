// host/tessaline/json/package-info.java
//
// The JSON of one analysis, in one place for both of its users: the typed API's Analysis.toJson and
// the command's --json, summary.jsonl and workers. It sits beside the API (it reads the API's records
// and nothing of the command) and is not exported: the object's layout is the README's table, not a
// Java interface.

/**
 * The JSON object of one file's analysis (or of the error it ended in), the small writer under it,
 * and the grade of {@code --require-radius} that the object shows.
 */
package tessaline.json;
