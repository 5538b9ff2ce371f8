// The page's entry point; the start-up routine is wired in with the page's core.
export {};
