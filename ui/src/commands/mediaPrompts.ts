// The two questions of Image and Video. Undefined when the address was not given, so
// that nothing is inserted.
export interface MediaAnswer {
  address: string;
  label: string;
}

function ask(addressQuestion: string, labelQuestion: string, defaultLabel: string): MediaAnswer | undefined {
  const address = window.prompt(addressQuestion);
  if (!address) return undefined;
  const label = window.prompt(labelQuestion, defaultLabel) || defaultLabel;
  return { address, label };
}

export function askImage(): MediaAnswer | undefined {
  return ask("Image URL or local path", "Alt text", "Image");
}

export function askVideo(): MediaAnswer | undefined {
  return ask("Video URL or local path", "Video title", "Video");
}
