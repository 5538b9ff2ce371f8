import '../styles/dialogs.css';
import { useId, type ReactNode } from 'react';

export interface ModalFrameProps {
  title: string;
  /** The close mark's action; each dialog's own "Cancel" does the same. */
  onClose: () => void;
  /** A confirmation's question: shown in the body and read out with the title. */
  description?: ReactNode;
  /** What follows the header (and the description): the form, or the answer buttons. */
  children: ReactNode;
}

/** The backdrop, card, header and close mark that every dialog shares. */
export function ModalFrame({ title, onClose, description, children }: ModalFrameProps) {
  const titleId = useId();
  const descriptionId = useId();

  return (
    <div className="modal-overlay">
      <div
        className="modal-content"
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        aria-describedby={description === undefined ? undefined : descriptionId}
      >
        <div className="modal-header">
          <h2 id={titleId}>{title}</h2>
          <button className="close-button" aria-label="Close" onClick={onClose}>
            {'\u00d7'}
          </button>
        </div>
        {description !== undefined && (
          <div className="modal-body" id={descriptionId}>
            {description}
          </div>
        )}
        {children}
      </div>
    </div>
  );
}
