// The shell's outer frame; the header, navigation and screens are added with the interface.
export function AppShell() {
  return <div className="app-container" />;
}
