/**
 * What is wrong with a field's value, said beside the field. The field names it as its
 * description (`aria-describedby`) and is marked invalid while it is shown.
 */
export function FieldFault({ id, text }: { id: string; text: string | undefined }) {
  if (text === undefined) return null;
  return (
    <span className="field-fault" id={id}>
      {text}
    </span>
  );
}
