/**
 * Reading the tree that the AT-SPI client answers (accessibility.ts) as a screen reader does:
 * finding nodes by role and name, the text it reads out in order, and the controls of a screen.
 */

export interface AccessibleNode {
  role: string;
  name: string;
  /** Child indices from the web document down to this node. */
  path: number[];
  description?: string;
  states?: string[];
  /** The ARIA-derived object attributes a test reads: xml-roles, live, current, level, valuetext... */
  attributes?: Record<string, string>;
  /** The node's own text (Text interface), children standing in as U+FFFC. */
  text?: string;
  value?: { current: number; minimum: number; maximum: number };
  /** Named actions (Action interface). */
  actions?: string[];
  interfaces?: string[];
  children?: AccessibleNode[];
}

/** Every node below and including `root`, in reading order. */
export function allNodes(root: AccessibleNode): AccessibleNode[] {
  return [root, ...(root.children ?? []).flatMap(allNodes)];
}

export function findAll(root: AccessibleNode, test: (node: AccessibleNode) => boolean): AccessibleNode[] {
  return allNodes(root).filter(test);
}

/** The one node of `role` named `name` (a string, or a pattern); throws naming what there is when not exactly one. */
export function findOne(root: AccessibleNode, role: string, name: string | RegExp): AccessibleNode {
  const named = (node: AccessibleNode) => (typeof name === 'string' ? node.name === name : name.test(node.name));
  const found = findAll(root, (node) => node.role === role && named(node));
  if (found.length !== 1) {
    const ofRole = findAll(root, (node) => node.role === role).map((node) => node.name);
    throw new Error(`${found.length} nodes of role ${role} named ${String(name)}; of that role there are ${JSON.stringify(ofRole)}`);
  }
  return found[0];
}

/** The node or undefined, for waits. */
export function findFirst(root: AccessibleNode, role: string, name: string | RegExp): AccessibleNode | undefined {
  return allNodes(root).find((node) => node.role === role && (typeof name === 'string' ? node.name === name : name.test(node.name)));
}

const OBJECT_REPLACEMENT = '\ufffc';

/**
 * What a screen reader reads of `node` in browse mode: its own text with each embedded child's
 * reading in the child's place, or, for a node without text, its name or its children's reading.
 */
export function reading(node: AccessibleNode): string {
  const children = node.children ?? [];
  if (node.text !== undefined) {
    let next = 0;
    const parts = node.text.split(OBJECT_REPLACEMENT);
    return parts
      .map((part, index) => (index === 0 ? part : `${children[next] ? reading(children[next++]) : ''}${part}`))
      .join('')
      .replace(/\s+/g, ' ')
      .trim();
  }
  // A bar is read as its name and its value text: "Protein 43 g of 96 g protein".
  const valueText = node.attributes?.valuetext;
  const name = valueText === undefined ? node.name : `${node.name} ${valueText}`;
  const own = children.length === 0 || isControl(node) ? name : children.map(reading).filter(Boolean).join(' ');
  return own.replace(/\s+/g, ' ').trim();
}

const CONTROL_ROLES = new Set([
  'push button', 'toggle button', 'check box', 'radio button', 'link', 'entry', 'password text', 'spin button',
  'combo box', 'list box', 'menu item', 'slider', 'tab', 'option', 'list item',
]);

/** Whether a person acts on the node: a control role, or something focusable. */
export function isControl(node: AccessibleNode): boolean {
  return CONTROL_ROLES.has(node.role) && (node.role !== 'list item' || (node.states ?? []).includes('focusable'));
}

/** The controls under `root`, as "role: name" in reading order. */
export function controlsOf(root: AccessibleNode): AccessibleNode[] {
  return findAll(root, isControl);
}

/** "role: name" of each control that shares its role and name with another under `root`. */
export function repeatedControls(root: AccessibleNode): string[] {
  const counts = new Map<string, number>();
  for (const node of controlsOf(root)) {
    const key = `${node.role}: ${node.name}`;
    counts.set(key, (counts.get(key) ?? 0) + 1);
  }
  return [...counts].filter(([, count]) => count > 1).map(([key, count]) => `${key} (${count} times)`);
}

/** Each landmark as its ARIA role and name ("main", "navigation: Main"). */
export function landmarksOf(root: AccessibleNode): string[] {
  return findAll(root, (node) => node.role === 'landmark').map((node) => {
    const role = node.attributes?.['xml-roles'] ?? 'landmark';
    return node.name === '' ? role : `${role}: ${node.name}`;
  });
}

/** Each heading as "level name". */
export function headingsOf(root: AccessibleNode): string[] {
  return findAll(root, (node) => node.role === 'heading').map((node) => `${node.attributes?.level ?? '?'} ${node.name}`);
}

/** The tree as indented lines, for a test's output and for reading a failure. */
export function outline(root: AccessibleNode, depth = 0): string[] {
  const facts = [
    root.states?.length ? `[${root.states.join(',')}]` : '',
    root.attributes ? Object.entries(root.attributes).map(([key, value]) => `${key}=${value}`).join(' ') : '',
    root.value ? `value=${root.value.current}/${root.value.maximum}` : '',
    root.text !== undefined && root.text.replace(/\ufffc/g, '').trim() !== root.name ? `"${root.text.replace(/\ufffc/g, '·')}"` : '',
  ].filter(Boolean);
  const line = `${'  '.repeat(depth)}${root.role} "${root.name}"${facts.length ? ` ${facts.join(' ')}` : ''}`;
  return [line, ...(root.children ?? []).flatMap((child) => outline(child, depth + 1))];
}
