/**
 * While a modal layer (a dialog, the loading overlay) is up, everything outside it is out of
 * reach: no control behind it takes focus or a click, and assistive technology reads none of
 * it. The layers stay where the element tree puts them (a dialog inside its screen), so rather
 * than moving a layer out, every sibling of the layer and of each of its ancestors up to the
 * body is held: hidden from assistive technology, with every control in it made inert.
 *
 * The controls are made inert one by one rather than the boxes that hold them: a box made
 * inert, or no longer inert, has the engine compute the style of every element in it again,
 * and on a day of sixty entries that was most of what closing a dialog cost. A control is a
 * few elements, and hiding a box from assistive technology restyles nothing.
 *
 * Only the topmost layer counts; releasing it hands the page back to the one beneath.
 */

const layers: Element[] = [];
/** What this module set, so that it never clears an `inert` or `aria-hidden` set by anyone else. */
const hiddenBoxes = new Set<Element>();
const inertControls = new Set<Element>();
const markedBoxes = new Set<Element>();
/**
 * Watches the ancestors of the topmost layer and the boxes held: a sibling added while it is
 * up is held too, and so is a control added inside a box (a row that a load brings, say).
 */
let watcher: MutationObserver | null = null;

/** Every element that can take focus or a click of its own. */
export const CONTROLS =
  'a[href], area[href], button, input, select, textarea, iframe, summary, audio[controls], video[controls], [tabindex], [contenteditable]';
/** The mark of a held box, by which the style sheet blurs what lies behind a dialog. */
export const HELD_BOX_MARK = 'data-behind-layer';

/** Holds everything but `layer` until the returned release is called. */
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
  const boxes = new Set<Element>();
  const ancestors: Element[] = [];
  if (top !== undefined && top.isConnected) {
    for (let node: Element = top; node !== document.body && node.parentElement !== null; node = node.parentElement) {
      ancestors.push(node.parentElement);
      for (const sibling of node.parentElement.children) {
        if (sibling !== node) boxes.add(sibling);
      }
    }
  }
  const controls = new Set<Element>();
  for (const box of boxes) {
    if (box.matches(CONTROLS)) controls.add(box);
    for (const control of box.querySelectorAll(CONTROLS)) controls.add(control);
  }

  letGo(hiddenBoxes, boxes, 'aria-hidden');
  letGo(markedBoxes, boxes, HELD_BOX_MARK);
  letGo(inertControls, controls, 'inert');
  take(boxes, hiddenBoxes, 'aria-hidden', 'true');
  take(boxes, markedBoxes, HELD_BOX_MARK, '');
  take(controls, inertControls, 'inert', '');

  if (ancestors.length === 0) return;
  watcher = new MutationObserver(refresh);
  for (const ancestor of ancestors) watcher.observe(ancestor, { childList: true });
  for (const box of boxes) watcher.observe(box, { childList: true, subtree: true });
}

/** Clears `attribute` from each element of `set` that is no longer `wanted`. */
function letGo(set: Set<Element>, wanted: ReadonlySet<Element>, attribute: string): void {
  for (const element of set) {
    if (wanted.has(element)) continue;
    element.removeAttribute(attribute);
    set.delete(element);
  }
}

/** Sets `attribute` on each of `elements` that has none yet, remembering it in `set`. */
function take(elements: ReadonlySet<Element>, set: Set<Element>, attribute: string, value: string): void {
  for (const element of elements) {
    if (set.has(element) || element.hasAttribute(attribute)) continue;
    element.setAttribute(attribute, value);
    set.add(element);
  }
}
