// host/tessaline/command/package-info.java
//
// The top of the command's three packages: the command line. It imports tessaline.command.batch and
// tessaline.command.report, which never import it.

/**
 * The tessaline command: its one table of options (from which its usage text, its parser and the
 * arguments of a batch's workers come), the single-file forms, the sample, and the main class of a
 * batch's worker processes.
 */
package tessaline.command;
