/**
 * The pictures a window shows the window system: its icons (_NET_WM_ICON, read with xprop)
 * and the pixels of the harness's screenshots (8-bit RGB PNG, as the harness writes them).
 */
import { spawnSync } from 'node:child_process';
import { inflateSync } from 'node:zlib';
import type { Display } from './harness';

export interface Picture {
  width: number;
  height: number;
  /** One 0xAARRGGBB value per pixel, row by row. */
  pixels: Uint32Array;
}

/** The icons that the window titled `title` offers, smallest first; none when it offers none. */
export function windowIcons(display: Display, title: string): Picture[] {
  const [window] = display.windows(title);
  if (!window) throw new Error(`no window titled ${title}`);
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

/** The pixels of a PNG that the harness wrote (a screenshot). */
export function screenshotPixels(png: Buffer): Picture {
  let at = 8;
  let width = 0;
  let height = 0;
  const data: Buffer[] = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at);
    const type = png.toString('ascii', at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') [width, height] = [body.readUInt32BE(0), body.readUInt32BE(4)];
    if (type === 'IDAT') data.push(body);
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const pixels = new Uint32Array(width * height);
  for (let y = 0; y < height; y += 1) {
    const row = y * (width * 3 + 1);
    if (raw[row] !== 0) throw new Error('not a PNG that the harness wrote (a row is filtered)');
    for (let x = 0; x < width; x += 1) {
      const [r, g, b] = raw.subarray(row + 1 + x * 3, row + 4 + x * 3);
      pixels[y * width + x] = (0xff000000 | (r << 16) | (g << 8) | b) >>> 0;
    }
  }
  return { width, height, pixels };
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
