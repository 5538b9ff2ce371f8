// A heart outline on a stem whose foot splits in two; one stroke per piece of the path. The
// pieces are kept on separate lines in the document, as the drawing was authored.
const LOGO_PATH_PIECES = [
  'M50,85 c0,-10 0,-15 0,-20',
  'C30,60 15,45 25,25',
  'C30,15 45,15 50,25',
  'C55,15 70,15 75,25',
  'C85,45 70,60 50,65',
  'C50,70 50,75 50,85',
  'M50,85 L40,95 M50,85 L60,95',
];

export const LOGO_PATH_DATA = LOGO_PATH_PIECES.join('\n' + ' '.repeat(20));

export function Logo() {
  return (
    <svg className="logo-icon" viewBox="0 0 100 100" width="36" height="36">
      <path
        d={LOGO_PATH_DATA}
        fill="none"
        stroke="currentColor"
        strokeWidth="8"
        strokeLinecap="round"
        strokeLinejoin="round"
      />
    </svg>
  );
}
