// host/tessaline/command/report/package-info.java
//
// The lowest of the command's three packages: the formats of a batch's report and the fields the
// command reads from a file's path. It imports the typed API and the JSON of an analysis
// (tessaline.json) only, never tessaline.command or tessaline.command.batch.

/**
 * The command's report formats: the rows of summary.csv, the page index.html with its "across files"
 * grids, the report's files written into place, and the fields of {@code --fields} that the CSV and
 * the JSON object show.
 */
package tessaline.command.report;
