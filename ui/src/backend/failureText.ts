// The back end rejects with plain strings; anything else that fails may carry a message.
export function failureText(failure: unknown): string {
  if (typeof failure === "object" && failure !== null && "message" in failure) {
    const { message } = failure as { message: unknown };
    if (message !== undefined && message !== null) return String(message);
  }
  return String(failure);
}
