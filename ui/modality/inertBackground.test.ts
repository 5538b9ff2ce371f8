import { afterEach, describe, expect, it } from 'vitest';
import { HELD_BOX_MARK, holdBackground, isTopLayer } from './inertBackground';

// <body>
//   <div id="root">
//     <header id="header"><a id="link" href="/"/></header>
//     <main id="main"><div id="screen">
//       <p id="before"><button id="behind"/></p><div id="layer"><button id="inside"/></div><p id="after"/>
//     </div></main>
//   </div>
//   <aside id="outside"><summary id="disclosure"/></aside>
// </body>
function buildPage(): Record<string, HTMLElement> {
  document.body.innerHTML = `
    <div id="root">
      <header id="header"><a id="link" href="/">Home</a></header>
      <main id="main"><div id="screen">
        <p id="before"><button id="behind"></button></p><div id="layer"><button id="inside"></button></div><p id="after"></p>
      </div></main>
    </div>
    <aside id="outside"><details><summary id="disclosure">More</summary></details></aside>`;
  return Object.fromEntries([...document.querySelectorAll<HTMLElement>('[id]')].map((element) => [element.id, element]));
}

const idsWith = (selector: string) => [...document.querySelectorAll(selector)].map((element) => element.id).sort();
/** What is held: the boxes hidden from assistive technology and marked, and the controls made inert. */
const held = () => ({
  hidden: idsWith('[aria-hidden="true"]'),
  marked: idsWith(`[${HELD_BOX_MARK}]`),
  inert: idsWith('[inert]'),
});
const nothingHeld = { hidden: [], marked: [], inert: [] };

afterEach(() => {
  document.body.innerHTML = '';
});

describe('holdBackground', () => {
  it('hides everything but the layer and the way up to it, with each control in it inert, until released', () => {
    const page = buildPage();
    const release = holdBackground(page.layer!);
    const boxes = ['after', 'before', 'header', 'outside'];
    expect(held()).toEqual({ hidden: boxes, marked: boxes, inert: ['behind', 'disclosure', 'link'] });
    expect(isTopLayer(page.layer!)).toBe(true);
    release();
    expect(held()).toEqual(nothingHeld);
    expect(isTopLayer(page.layer!)).toBe(false);
  });

  it('leaves an inert and an aria-hidden that were set before it alone', () => {
    const page = buildPage();
    page.behind!.setAttribute('inert', '');
    page.header!.setAttribute('aria-hidden', 'true');
    const release = holdBackground(page.layer!);
    release();
    expect(held()).toEqual({ hidden: ['header'], marked: [], inert: ['behind'] });
  });

  it('lets only the topmost layer count, and hands back to the one beneath', () => {
    const page = buildPage();
    const releaseLayer = holdBackground(page.layer!);
    const releaseOutside = holdBackground(page.outside!);
    expect(held()).toEqual({ hidden: ['root'], marked: ['root'], inert: ['behind', 'inside', 'link'] });
    expect(isTopLayer(page.layer!)).toBe(false);
    const underFirst = { hidden: ['after', 'before', 'header', 'outside'], marked: ['after', 'before', 'header', 'outside'], inert: ['behind', 'disclosure', 'link'] };
    releaseOutside();
    expect(held()).toEqual(underFirst);
    // A second release of the same hold changes nothing.
    releaseOutside();
    expect(held()).toEqual(underFirst);
    releaseLayer();
    expect(held()).toEqual(nothingHeld);
  });

  it('holds a sibling that appears while it is up, and a control that appears inside a held box', async () => {
    const page = buildPage();
    const release = holdBackground(page.layer!);
    const late = document.createElement('p');
    late.id = 'late';
    page.screen!.append(late);
    const lateButton = document.createElement('button');
    lateButton.id = 'late-button';
    page.after!.append(lateButton);
    await Promise.resolve();
    expect(late).toHaveAttribute('aria-hidden', 'true');
    expect(lateButton).toHaveAttribute('inert');
    release();
    expect(held()).toEqual(nothingHeld);
  });
});
