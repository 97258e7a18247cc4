export const welcomeMarkdown = [
  "# Welcome to Quillion",
  "",
  "Open a Markdown file, or start writing here.",
  "",
  "- Fast editor",
  "- Live preview",
  "- Side-by-side and full preview modes",
  "",
].join("\n");
