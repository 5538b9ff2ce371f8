// Filled in with the goals interface.
export function GoalsScreen() {
  return null;
}
