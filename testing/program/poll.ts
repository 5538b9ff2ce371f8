/**
 * The one way a real-program test waits: for a condition, never for a length of time. These
 * machines have two shared cores, so how long an effect takes says nothing; only a deadline
 * that is far beyond any sound run, and a message that names what never happened.
 */

export interface PollOptions {
  /** How long to keep looking before giving up; 20 s unless given. */
  timeoutMs?: number;
  /** The pause between two looks; 100 ms unless given. */
  intervalMs?: number;
}

/**
 * Thrown by a probe that knows its condition can no longer come about (the process it waits on
 * has ended): the wait ends at once with it, rather than at the deadline.
 */
export class GiveUp extends Error {}

/**
 * Calls `probe` until it answers something other than undefined, null or false, and answers
 * that. A probe that throws counts as "not yet", unless it throws GiveUp; at the deadline the
 * last failure is named.
 */
export async function poll<T>(what: string, probe: () => T | Promise<T>, options: PollOptions = {}): Promise<NonNullable<T>> {
  const { timeoutMs = 20_000, intervalMs = 100 } = options;
  const deadline = Date.now() + timeoutMs;
  let lastFailure: unknown;
  for (;;) {
    try {
      const value = await probe();
      if (value !== undefined && value !== null && value !== false) return value as NonNullable<T>;
    } catch (failure) {
      if (failure instanceof GiveUp) throw failure;
      lastFailure = failure;
    }
    if (Date.now() > deadline) {
      const because = lastFailure === undefined ? '' : ` (last failure: ${String(lastFailure)})`;
      throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}${because}`);
    }
    await new Promise<void>((done) => setTimeout(done, intervalMs));
  }
}
