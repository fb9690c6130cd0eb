// host/tessaline/command/report/package-info.java
//
// The lowest of the command's three packages: the formats of one file's analysis and of a batch's
// report. It imports the typed API only, never tessaline.command or tessaline.command.batch.

/**
 * The command's formats: the JSON object of one file's analysis and the small JSON writer under it,
 * the rows of summary.csv, the page index.html with its "across files" grids, the report's files
 * written into place, and the grade of {@code --require-radius} that all of them show.
 */
package tessaline.command.report;
