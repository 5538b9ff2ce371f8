/**
 * While a modal layer (a dialog, the loading overlay) is up, everything outside it is inert:
 * it takes no focus and no pointer, and assistive technology does not read it. The layers stay
 * where the element tree puts them (a dialog inside its screen), so rather than moving a layer
 * out, every sibling of the layer and of each of its ancestors up to the body is made inert.
 * Only the topmost layer counts; releasing it hands the page back to the one beneath.
 */

const layers: Element[] = [];
/** What this module made inert, so that it never clears an `inert` set by anyone else. */
const madeInert = new Set<Element>();
/** Watches the ancestors of the topmost layer: a sibling added while it is up is made inert too. */
let watcher: MutationObserver | null = null;

/** Makes everything but `layer` inert until the returned release is called. */
export function holdBackground(layer: Element): () => void {
  layers.push(layer);
  refresh();
  let released = false;
  return () => {
    if (released) return;
    released = true;
    layers.splice(layers.lastIndexOf(layer), 1);
    refresh();
  };
}

/** Whether `layer` is the one the keyboard belongs to now. */
export function isTopLayer(layer: Element): boolean {
  return layers.at(-1) === layer;
}

function refresh(): void {
  watcher?.disconnect();
  watcher = null;
  const top = layers.at(-1);
  const wanted = new Set<Element>();
  const ancestors: Element[] = [];
  if (top !== undefined && top.isConnected) {
    for (let node: Element = top; node !== document.body && node.parentElement !== null; node = node.parentElement) {
      ancestors.push(node.parentElement);
      for (const sibling of node.parentElement.children) {
        if (sibling !== node) wanted.add(sibling);
      }
    }
  }
  for (const element of madeInert) {
    if (wanted.has(element)) continue;
    element.removeAttribute('inert');
    madeInert.delete(element);
  }
  for (const element of wanted) {
    if (element.hasAttribute('inert')) continue;
    element.setAttribute('inert', '');
    madeInert.add(element);
  }
  if (ancestors.length === 0) return;
  watcher = new MutationObserver(refresh);
  for (const ancestor of ancestors) watcher.observe(ancestor, { childList: true });
}
