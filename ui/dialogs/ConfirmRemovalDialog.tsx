import { ModalFrame } from './ModalFrame';

export interface ConfirmRemovalDialogProps {
  title: string;
  question: string;
  /** The confirming button's text: "Delete", "Remove". */
  confirmText: string;
  onConfirm: () => void;
  onClose: () => void;
  /** Where focus goes once what opened this is gone with what it removed. */
  fallbackFocus: () => HTMLElement | null | undefined;
}

/** Asks before something of the diary is removed; as the other confirmations, it needs an explicit answer. */
export function ConfirmRemovalDialog({ title, question, confirmText, onConfirm, onClose, fallbackFocus }: ConfirmRemovalDialogProps) {
  return (
    <ModalFrame title={title} onClose={onClose} closesOnEscape={false} fallbackFocus={fallbackFocus} description={<p>{question}</p>}>
      <div className="form-actions">
        <button type="button" onClick={onClose}>
          Cancel
        </button>
        <button type="button" className="delete-confirm-button" onClick={onConfirm}>
          {confirmText}
        </button>
      </div>
    </ModalFrame>
  );
}
