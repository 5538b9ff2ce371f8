import { afterEach, describe, expect, it } from 'vitest';
import { holdBackground, isTopLayer } from './inertBackground';

// <body>
//   <div id="root">
//     <header id="header"/>
//     <main id="main"><div id="screen"><p id="before"/><div id="layer"><button id="inside"/></div><p id="after"/></div></main>
//   </div>
//   <aside id="outside"/>
// </body>
function buildPage(): Record<string, HTMLElement> {
  document.body.innerHTML = `
    <div id="root">
      <header id="header"></header>
      <main id="main"><div id="screen"><p id="before"></p><div id="layer"><button id="inside"></button></div><p id="after"></p></div></main>
    </div>
    <aside id="outside"></aside>`;
  return Object.fromEntries([...document.querySelectorAll<HTMLElement>('[id]')].map((element) => [element.id, element]));
}

const inertIds = () => [...document.querySelectorAll('[inert]')].map((element) => element.id).sort();

afterEach(() => {
  document.body.innerHTML = '';
});

describe('holdBackground', () => {
  it('makes everything inert but the layer and the way up to it, until released', () => {
    const page = buildPage();
    const release = holdBackground(page.layer!);
    expect(inertIds()).toEqual(['after', 'before', 'header', 'outside']);
    expect(isTopLayer(page.layer!)).toBe(true);
    release();
    expect(inertIds()).toEqual([]);
    expect(isTopLayer(page.layer!)).toBe(false);
  });

  it('leaves an inert that was set before it alone', () => {
    const page = buildPage();
    page.header!.setAttribute('inert', '');
    const release = holdBackground(page.layer!);
    release();
    expect(inertIds()).toEqual(['header']);
  });

  it('lets only the topmost layer count, and hands back to the one beneath', () => {
    const page = buildPage();
    const releaseLayer = holdBackground(page.layer!);
    const releaseOutside = holdBackground(page.outside!);
    expect(inertIds()).toEqual(['root']);
    expect(isTopLayer(page.layer!)).toBe(false);
    releaseOutside();
    expect(inertIds()).toEqual(['after', 'before', 'header', 'outside']);
    // A second release of the same hold changes nothing.
    releaseOutside();
    expect(inertIds()).toEqual(['after', 'before', 'header', 'outside']);
    releaseLayer();
    expect(inertIds()).toEqual([]);
  });

  it('makes a sibling that appears while it is held inert as well', async () => {
    const page = buildPage();
    const release = holdBackground(page.layer!);
    const late = document.createElement('p');
    late.id = 'late';
    page.screen!.append(late);
    await Promise.resolve();
    expect(late).toHaveAttribute('inert');
    release();
    expect(late).not.toHaveAttribute('inert');
  });
});
