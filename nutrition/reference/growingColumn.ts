/** A typed array that grows as numbers are pushed, so that no list of numbers is made on the way. */
export type TypedColumn = Int32Array | Uint32Array | Uint8Array | Float64Array;

export class GrowingColumn<T extends TypedColumn> {
  length = 0;
  constructor(
    private values: T,
    private readonly make: (size: number) => T,
  ) {}

  push(value: number): void {
    if (this.length === this.values.length) {
      const larger = this.make(Math.max(1, this.values.length * 2));
      larger.set(this.values);
      this.values = larger;
    }
    this.values[this.length] = value;
    this.length += 1;
  }

  /** The numbers pushed, in an array of their own length. */
  done(): T {
    return this.values.slice(0, this.length) as T;
  }
}
