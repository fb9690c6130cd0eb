// host/tessaline/command/batch/package-info.java
//
// The middle of the command's three packages: the analysis of one file as the command makes it, and
// the batch over many. It imports the typed API and tessaline.command.report, never
// tessaline.command.

/**
 * The command's batch: the coordinator and its worker processes with their channel, the inputs a
 * batch finds, its progress, its own errors and exit statuses, and each file's result as data.
 */
package tessaline.command.batch;
