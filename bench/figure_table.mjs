// What the page benches share: a median, and a table of figures printed for the reader.

export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// Rows of cells, the first the heading, as a Markdown table on standard error (standard
// output carries the figures for summarize.py).
export function printTable(table) {
  const widths = table[0].map((_, column) => Math.max(...table.map((row) => row[column].length)));
  for (const row of table) console.error(`| ${row.map((cell, column) => cell.padEnd(widths[column])).join(" | ")} |`);
}
