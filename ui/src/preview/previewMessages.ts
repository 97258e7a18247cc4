export interface PreviewRequest {
  id: number;
  text: string;
}

// blocks: the preview's HTML cut into its top-level blocks.
export interface PreviewResult {
  id: number;
  blocks: string[];
}
