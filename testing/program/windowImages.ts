/**
 * The icons a window offers the window system (_NET_WM_ICON, read with xprop), and the colours
 * in them and in screenshots.
 */
import { spawnSync } from 'node:child_process';
import type { Picture } from './png';
import type { Display } from './xDisplay';

/** The icons that the window titled `title` offers, smallest first; none when it offers none. */
export function windowIcons(display: Display, title: string): Picture[] {
  const window = display.window(title);
  const result = spawnSync('xprop', ['-id', window.id, '-notype', '-f', '_NET_WM_ICON', '32c', '_NET_WM_ICON'], {
    env: { ...process.env, DISPLAY: display.name },
    encoding: 'utf8',
    maxBuffer: 64 << 20,
  });
  if (result.status !== 0) throw new Error(`xprop failed: ${result.stderr}`);
  const listed = /_NET_WM_ICON = ([\d,\s]+)/.exec(result.stdout);
  if (!listed) return []; // "_NET_WM_ICON:  not found."
  const values = listed[1].split(',').map((value) => Number(value.trim()));
  const icons: Picture[] = [];
  for (let at = 0; at + 2 <= values.length; ) {
    const [width, height] = [values[at], values[at + 1]];
    icons.push({ width, height, pixels: Uint32Array.from(values.slice(at + 2, at + 2 + width * height)) });
    at += 2 + width * height;
  }
  return icons.sort((a, b) => a.width - b.width);
}

/** How many opaque pixels are within `tolerance` of the colour 0xRRGGBB in every channel. */
export function pixelsOfColour(picture: Picture, colour: number, tolerance = 0): number {
  let count = 0;
  for (const pixel of picture.pixels) {
    if (pixel >>> 24 !== 0xff) continue;
    const near = [16, 8, 0].every((shift) => Math.abs(((pixel >> shift) & 0xff) - ((colour >> shift) & 0xff)) <= tolerance);
    if (near) count += 1;
  }
  return count;
}
