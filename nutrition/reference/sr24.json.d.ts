// The converted data are checked when they are read (referenceCatalogueOf), not typed here: a
// type inferred from eight thousand rows would only slow the type check down.
declare module '*/sr24.json' {
  const document: unknown;
  export default document;
}
