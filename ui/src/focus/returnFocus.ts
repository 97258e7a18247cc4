// Each command of commands, made to give the focus back (to the editor) once it is done,
// failed or not: a command started from a button would otherwise leave the focus on the
// button, where the next space runs it again, or on nothing when the control it was started
// from is gone (a menu's item, a link of a preview rendered anew), where keys reach nothing.
export function returningFocus<T extends { [name in keyof T]: (...args: never[]) => unknown }>(commands: T, focus: () => void): T {
  const wrapped = {} as T;
  for (const name of Object.keys(commands) as (keyof T)[]) {
    const command = commands[name];
    wrapped[name] = (async (...args: Parameters<typeof command>) => {
      try {
        return await command(...args);
      } finally {
        focus();
      }
    }) as T[keyof T];
  }
  return wrapped;
}
