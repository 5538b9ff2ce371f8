/**
 * Distinct spans of texts, compared as `foldText` folds an ASCII text (lowercase, without
 * apostrophes), numbered in the order first seen. The index meets some eighty thousand words
 * of names, of which a few thousand differ: a string for each would be garbage that the web
 * process keeps the heap for, so a span is looked up by its characters where it stands, and a
 * distinct one is kept as where it was first seen.
 */

const APOSTROPHE = 39;
const UPPER_A = 65;
const UPPER_Z = 90;
const FNV_OFFSET = 0x811c9dc5;
const FNV_PRIME = 0x01000193;
const EMPTY = -1;
const FIRST_SLOTS = 1024;

/** The folded character of `code`, or -1 for one that folding drops. */
export function foldedCode(code: number): number {
  if (code === APOSTROPHE) return -1;
  return code >= UPPER_A && code <= UPPER_Z ? code + 32 : code;
}

function hashOf(text: string, start: number, end: number): number {
  let hash = FNV_OFFSET;
  for (let at = start; at < end; at += 1) {
    const code = foldedCode(text.charCodeAt(at));
    if (code >= 0) hash = Math.imul(hash ^ code, FNV_PRIME);
  }
  return hash >>> 0;
}

/** Whether two spans fold to the same characters. */
export function foldedSpansEqual(text: string, start: number, end: number, other: string, otherStart: number, otherEnd: number): boolean {
  let at = start;
  let otherAt = otherStart;
  for (;;) {
    let code = -1;
    while (at < end && (code = foldedCode(text.charCodeAt(at))) < 0) at += 1;
    let otherCode = -1;
    while (otherAt < otherEnd && (otherCode = foldedCode(other.charCodeAt(otherAt))) < 0) otherAt += 1;
    if (at === end || otherAt === otherEnd) return at === end && otherAt === otherEnd;
    if (code !== otherCode) return false;
    at += 1;
    otherAt += 1;
  }
}

/** The folded string of a span. */
export function foldedSpan(text: string, start: number, end: number): string {
  const lower = text.slice(start, end).toLowerCase();
  return lower.includes("'") ? lower.replaceAll("'", '') : lower;
}

export class FoldedSpans {
  // Each distinct span as first seen: its text, where it stands, and its hash.
  private readonly texts: string[] = [];
  private readonly bounds: number[] = [];
  private readonly hashes: number[] = [];
  private slots = new Int32Array(FIRST_SLOTS).fill(EMPTY);

  get size(): number {
    return this.texts.length;
  }

  /** The number of the span from `start` to `end` of `text`, a new one (the next) when not seen before. */
  numberOf(text: string, start: number, end: number): number {
    const hash = hashOf(text, start, end);
    const mask = this.slots.length - 1;
    for (let slot = hash & mask; ; slot = (slot + 1) & mask) {
      const number = this.slots[slot];
      if (number === EMPTY) break;
      if (this.hashes[number] === hash && foldedSpansEqual(text, start, end, this.texts[number], this.bounds[2 * number], this.bounds[2 * number + 1])) {
        return number;
      }
    }
    const number = this.texts.length;
    this.texts.push(text);
    this.bounds.push(start, end);
    this.hashes.push(hash);
    if (this.texts.length * 2 > this.slots.length) this.grow();
    else this.place(number);
    return number;
  }

  /** The folded string of a distinct span, made when asked for. */
  folded(number: number): string {
    return foldedSpan(this.texts[number], this.bounds[2 * number], this.bounds[2 * number + 1]);
  }

  private place(number: number): void {
    const mask = this.slots.length - 1;
    let slot = this.hashes[number] & mask;
    while (this.slots[slot] !== EMPTY) slot = (slot + 1) & mask;
    this.slots[slot] = number;
  }

  private grow(): void {
    this.slots = new Int32Array(this.slots.length * 2).fill(EMPTY);
    for (let number = 0; number < this.texts.length; number += 1) this.place(number);
  }
}
